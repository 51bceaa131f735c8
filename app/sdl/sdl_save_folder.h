// The folder S saves into when no --save-dir is given (app/sdl/sdl_save_folder.cpp).
#pragma once

#include <string>

std::string defaultSaveFolder();
