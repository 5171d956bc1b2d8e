# Writes CHANGELOG.md as a Debian changelog, the form dpkg-parsechangelog and lintian read, so the
# repository keeps one changelog for people and the package carries the same entries.
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=NAME -DVERSION=V
#         -DMAINTAINER="Name <address>" -P DebianChangelog.cmake
# Every "## VERSION - YYYY-MM-DD" heading starts an entry; its "- " items and their continuation
# lines (indented by two spaces) become the entry's "  * " items. The newest entry must be VERSION:
# a package whose changelog does not describe it is not built.
cmake_minimum_required(VERSION 3.25)

foreach(argument INPUT OUTPUT PACKAGE VERSION MAINTAINER)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "DebianChangelog.cmake: -D${argument}= is missing")
  endif()
endforeach()

# One list element a line, empty lines kept; a semicolon in the text is held as character 1
# meanwhile, so that it does not split its line.
file(READ "${INPUT}" content)
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(out "")
set(entry_version "")
set(entry_date "")
set(newest_version "")

# Closes the entry being written with its trailer line: the maintainer and the release day, at noon
# UTC so that the day is the same in every time zone.
macro(close_entry)
  if(NOT entry_version STREQUAL "")
    execute_process(COMMAND date -u -R -d "${entry_date} 12:00:00 UTC"
                    OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE date_failed)
    if(date_failed)
      message(FATAL_ERROR "CHANGELOG.md: ${entry_date} of ${entry_version} is not a date")
    endif()
    string(APPEND out "\n -- ${MAINTAINER}  ${rfc_date}\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  string(REPLACE "${semicolon}" ";" line "${line}")
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    close_entry()
    set(entry_version "${CMAKE_MATCH_1}")
    set(entry_date "${CMAKE_MATCH_2}")
    if(newest_version STREQUAL "")
      set(newest_version "${entry_version}")
    else()
      string(APPEND out "\n")
    endif()
    string(APPEND out "${PACKAGE} (${entry_version}) unstable; urgency=medium\n\n")
  elseif(line MATCHES "^##")
    message(FATAL_ERROR "CHANGELOG.md: heading '${line}' is not '## VERSION - YYYY-MM-DD'")
  elseif(entry_version STREQUAL "" OR line STREQUAL "")
    # The title and the introduction above the first entry are for readers of the repository.
  else()
    # Code spans read as plain words in a text changelog.
    string(REPLACE "`" "" text "${line}")
    if(text MATCHES "^- (.*)")
      string(APPEND out "  * ${CMAKE_MATCH_1}\n")
    elseif(text MATCHES "^  (.*)")
      string(APPEND out "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "CHANGELOG.md: '${line}' is neither an item nor its continuation")
    endif()
  endif()
endforeach()
close_entry()

if(NOT newest_version STREQUAL VERSION)
  message(FATAL_ERROR
    "CHANGELOG.md: the newest entry is '${newest_version}', not this version ${VERSION}")
endif()
file(WRITE "${OUTPUT}" "${out}")
