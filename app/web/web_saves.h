// The page's end of S (web_saves.cpp): every save's own files handed to the browser.
#pragma once

// From now on each save's files go to the page (web_share.js), which downloads them and says so.
void webListenToSaves();

// The keyboard's S was pressed for the program: the next save is the keyboard's, all three files.
void webKeyboardAskedToSave();
