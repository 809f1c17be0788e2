# Where an installed copy keeps its files (Debian's layout for games): the
# binary in <prefix>/games, its content in <prefix>/share/games/stillshot,
# which the program finds relative to itself. scripts/package.sh installs
# this into a staging tree and adds what it generates with the built game
# (icons, manual page).
set(STILLSHOT_APP_ID org.stillshot.stillshot)
set(STILLSHOT_RELEASE_DATE 2026-12-24)

install(TARGETS stillshot RUNTIME DESTINATION games)
install(DIRECTORY content/ DESTINATION share/games/stillshot
        PATTERN "README.md" EXCLUDE)
install(FILES packaging/${STILLSHOT_APP_ID}.desktop DESTINATION share/applications)
configure_file(packaging/${STILLSHOT_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/${STILLSHOT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${STILLSHOT_APP_ID}.metainfo.xml DESTINATION share/metainfo)
