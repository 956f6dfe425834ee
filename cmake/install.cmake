# What the build makes beside the programs and what "cmake --install" and
# "cpack -G DEB" put where a Debian desktop looks for them: the programs, the
# desktop entry and icon, the AppStream metainfo, the man pages, the help
# pages and the translations. The help and translations are also copied
# beside the built programs, where the program looks first.
include(GNUInstallDirs)

# ---- translations: lyrano_<locale>.ts -> translations/lyrano_<locale>.qm ----
file(GLOB LYRANO_TS_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/translations/lyrano_*.ts)
set_source_files_properties(${LYRANO_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
qt_add_lrelease(lyrano TS_FILES ${LYRANO_TS_FILES} QM_FILES_OUTPUT_VARIABLE LYRANO_QM_FILES)
# The texts of the sources into the .ts files (a developer's step; the
# translations are then filled in with Qt Linguist). Every folder whose texts
# the program shows is read: the tag library's messages reach the user in
# the error boxes. The tests run the same extraction over a scratch copy
# (LYRANO_LUPDATE_ARGUMENTS) to find texts it cannot see.
find_program(LYRANO_LUPDATE NAMES lupdate lupdate-qt6 PATHS /usr/lib/qt6/bin)
set(LYRANO_LUPDATE_ARGUMENTS -no-obsolete -locations none -I . gui core platform taglib tools)
if(LYRANO_LUPDATE)
  add_custom_target(update_translations
    COMMAND ${LYRANO_LUPDATE} ${LYRANO_LUPDATE_ARGUMENTS} -ts ${LYRANO_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} VERBATIM)
endif()

# ---- help pages beside the program ----
# English in help/, each translation in help/<language>/ (the program takes a
# page of the interface's language when there is one, else the English one).
set(help_copies)
function(lyrano_help_pages source dest)
  file(GLOB pages LIST_DIRECTORIES false CONFIGURE_DEPENDS ${source}/*)
  set(copies)
  foreach(f ${pages})
    get_filename_component(name ${f} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${dest}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dest}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${CMAKE_BINARY_DIR}/${dest}/${name}
      DEPENDS ${f} VERBATIM)
    list(APPEND copies ${CMAKE_BINARY_DIR}/${dest}/${name})
  endforeach()
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_DATADIR}/lyrano/${dest})
  set(help_copies ${help_copies} ${copies} PARENT_SCOPE)
endfunction()
set(LYRANO_HELP_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resources/help)
lyrano_help_pages(${LYRANO_HELP_SOURCE} help)
file(GLOB help_entries LIST_DIRECTORIES true RELATIVE ${LYRANO_HELP_SOURCE} CONFIGURE_DEPENDS ${LYRANO_HELP_SOURCE}/*)
foreach(language ${help_entries})
  if(IS_DIRECTORY ${LYRANO_HELP_SOURCE}/${language})
    lyrano_help_pages(${LYRANO_HELP_SOURCE}/${language} help/${language})
  endif()
endforeach()
add_custom_target(lyrano_help ALL DEPENDS ${help_copies})
add_dependencies(lyrano lyrano_help)

# ---- man pages (compressed as Debian keeps them) ----
find_program(LYRANO_GZIP gzip REQUIRED)
set(man_pages)
foreach(page lyrano.1 lytag.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${LYRANO_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/resources/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/man/${page})
  list(APPEND man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(lyrano_man ALL DEPENDS ${man_pages})
add_dependencies(lyrano lyrano_man)

# ---- AppStream metainfo, with the version of this build ----
string(TIMESTAMP LYRANO_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(resources/com.orvalin.Lyrano.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/com.orvalin.Lyrano.metainfo.xml @ONLY)

# ---- Debian's package documents: the copyright and the package's changelog ----
# The maintainer of a package build is the one who makes it, named when
# configuring (-DLYRANO_PACKAGE_MAINTAINER="Name <address>"); the default is
# the contact address the About box gives, and without one a placeholder the
# packager replaces (Debian wants a maintainer in every package).
if(LYRANO_CONTACT_MAIL)
  set(maintainer_default "Orvalin <${LYRANO_CONTACT_MAIL}>")
else()
  set(maintainer_default "Orvalin <lyrano@orvalin.example>")
endif()
set(LYRANO_PACKAGE_MAINTAINER "${maintainer_default}" CACHE STRING
  "Maintainer of the Debian package: Name <address>")
if(LYRANO_PACKAGE_MAINTAINER MATCHES "@(localhost|127\\.[0-9.]*|\\[?::1\\]?)>?$")
  message(FATAL_ERROR "LYRANO_PACKAGE_MAINTAINER names a local address (${LYRANO_PACKAGE_MAINTAINER}): "
                      "nobody can write to it")
endif()
set(LYRANO_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package (the part after the version)")
set(LYRANO_DEBIAN_VERSION ${PROJECT_VERSION}-${LYRANO_DEBIAN_REVISION})
# RFC 2822 in UTC; SOURCE_DATE_EPOCH, when set, fixes it for a reproducible package.
string(TIMESTAMP LYRANO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(resources/debian/changelog.Debian.in ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
# The copyright names the upstream's addresses only where the build has them
# (as the About box does): no made-up address in the package.
set(LYRANO_COPYRIGHT_ADDRESSES "")
if(LYRANO_CONTACT_MAIL)
  string(APPEND LYRANO_COPYRIGHT_ADDRESSES "Upstream-Contact: Orvalin <${LYRANO_CONTACT_MAIL}>\n")
endif()
if(LYRANO_PRODUCT_PAGE_URL)
  string(APPEND LYRANO_COPYRIGHT_ADDRESSES "Source: ${LYRANO_PRODUCT_PAGE_URL}\n")
endif()
configure_file(resources/debian/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  COMMAND ${LYRANO_GZIP} -9nc ${CMAKE_BINARY_DIR}/doc/changelog.Debian > ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian)
add_custom_target(lyrano_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)

# ---- install ----
install(TARGETS lyrano lytag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launcher progress names this entry ("lyrano.desktop").
install(FILES resources/lyrano.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/lyrano.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/com.orvalin.Lyrano.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LYRANO_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/lyrano/translations)
# The package's name, not the project's (GNUInstallDirs' DOCDIR would say "Lyrano").
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lyrano)

# ---- Debian package: cpack -G DEB (run in the build folder) ----
set(CPACK_PACKAGE_NAME lyrano)
set(CPACK_PACKAGE_VENDOR "Orvalin")
set(CPACK_PACKAGE_CONTACT "${LYRANO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LYRANO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tag editor for music files")
set(CPACK_PACKAGE_DESCRIPTION "Lyrano edits the tags of many music files at a time: ID3, Vorbis comments,\nMP4, APE, ASF and RIFF tags, cover pictures, renaming by masks, tags from\nfile names, playlists, export and import, and album lookups on the web.\nlytag drives its tag library from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LYRANO_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the libraries it links, found by dpkg-shlibdeps (Qt's X11
# platform plugin and the JPEG, GIF and ICO readers come with Qt Gui).
# Recommends: what Qt and QtKeychain load at run time and the program does
# well without: the SVG icon engine (its own icon), more picture formats for
# covers, the icon theme of the toolbars, a keyring service (without one,
# secrets are stored enciphered), xdg-open for help pages and web addresses
# outside a full desktop, and Qt's own translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "libqt6svg6, qt6-image-formats-plugins, adwaita-icon-theme, gnome-keyring | kwalletmanager | keepassxc, xdg-utils, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
