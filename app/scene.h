// The fixed scene projection and the drawing state every new rendering context gets.
#pragma once

#include <cstdint>

// Viewport of the client size and the fixed 800 x 600 scene frame; leaves the modelview current.
void resizeScene(int32_t width, int32_t height);

// Loads the font texture, then sets flat shading and the clear colour; false if the font failed.
bool initScene();
