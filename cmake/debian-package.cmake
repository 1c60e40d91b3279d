# The Debian package, which scripts/package-deb.sh makes with CPack's DEB
# generator from the install rules that `cmake --install` follows, plus the
# two files Debian asks every package to carry.
if(WIN32)
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/scripts/debian/copyright DESTINATION ${QUILLMERE_INSTALL_DOCDIR})
quillmere_install_gzipped(${PROJECT_SOURCE_DIR}/scripts/debian/changelog changelog.Debian ${QUILLMERE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The Debian revision: the changelog's version is VERSION-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "Quillmere maintainers <maintainers@users.noreply.c-seed-a669a99b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cel-shaded triangle mesh viewer")
# The extended description, in lines of Debian's width.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quillmere draws one triangle mesh cel-shaded: flat bands of colour instead"
       "of smooth lighting, and a black outline along the silhouette; the arrow"
       "keys turn it."
       "Its tool msh converts models (OBJ, STL, PLY, glTF, FBX, 3DS, Collada and"
       "more, through the Open Asset Import Library) into its mesh format, shows"
       "them in the viewer, and renders them with no display into PNG pictures or"
       "turning GIF animations.")
# The libraries the programs link, as dpkg-shlibdeps names them, and what no
# linker sees: Mesa's drivers, which EGL and GLX load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1-mesa-dri)
# notify-send, through which a failure reaches a desktop without a terminal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libnotify-bin)
set(CPACK_STRIP_FILES ON)
# 0755 folders and 0644 control files whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
