# The Windows installer beside the zip (`cmake --build build/windows --target package` makes both):
# CPack's NSIS generator with Debian's nsis, a 64-bit installer into Program Files with a Start-menu
# shortcut that starts the exe in its own folder (it reads data/font.bmp from there) and an
# uninstaller in the system's list of programs. Included before CPack, after the zip's settings.
include_guard(GLOBAL)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/splinora.ico DESTINATION .)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_VENDOR "The Splinora authors")
# Debian's nsis makes 32-bit installers unless told otherwise, and a 64-bit Wine cannot start those.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Splinora)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Splinora)
set(CPACK_NSIS_PACKAGE_NAME Splinora)
set(CPACK_NSIS_DISPLAY_NAME Splinora)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/notice.txt)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/icons/splinora.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/icons/splinora.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME splinora.ico)
# A shortcut's working folder is the output folder when it is made, so that is set to the install
# folder first: the exe finds data/ there.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  SetOutPath \"$INSTDIR\"\n  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Splinora.lnk\" \"$INSTDIR\\splinora.exe\" \"\" \"$INSTDIR\\splinora.ico\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Splinora.lnk\"")
