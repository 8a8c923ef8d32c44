# kroscribe_add_docs(<target>
#                    DIRECTORIES <dir>...
#                    [RECURSIVE]
#                    [EXTENSIONS <ext>...]
#                    [EXCLUDE <pattern>...]
#                    [OUTPUT_DIRECTORY <dir>]
#                    [TEMPLATE_DIRECTORY <dir>]
#                    [ALL])
#
# Adds a custom target <target> that runs kroscribe over the ".cxx" files of the DIRECTORIES
# (relative paths are taken from the current source directory) and has it write the pages
# into OUTPUT_DIRECTORY (kroscribe --output; relative to the current binary directory;
# default ${CMAKE_CURRENT_BINARY_DIR}/<target>): one page per source file, kroIndex.html and
# kroRevisions.html.
#
# RECURSIVE (kroscribe -r) also reads the subdirectories of each directory, except hidden ones
# (names beginning with ".") and links to directories. EXTENSIONS (kroscribe -x for each)
# names further endings of source file names, such as .cpp; ".cxx" files are always read.
# EXCLUDE (kroscribe --exclude for each) leaves out the source files and folders whose paths
# below their directory match a pattern, a shell glob in which "*" matches "/" too, such as
# "*_test.cxx" or "third_party"; a folder left out is not entered.
#
# kroscribe looks for its page templates in its working directory first, then in the
# directory fixed when it was built (KROSCRIBE_TEMPLATE_DIR), then in the default templates
# installed with it (KROSCRIBE_SHARE_DIR). It runs in a folder of its own,
# ${CMAKE_CURRENT_BINARY_DIR}/<target>.kroscribe-run, emptied before each run. With
# TEMPLATE_DIRECTORY, every *.template file of that directory is copied into that folder
# first, so a project can bring its own page design, and the templates do not land among the
# pages.
#
# With ALL the target is part of the default build; otherwise build it by name.
#
# The pages are rebuilt only when a source file, a copied template or the kroscribe program
# changed, or when files were added to or removed from the directories. The directories are
# globbed with CONFIGURE_DEPENDS (recursively, without hidden folders, for RECURSIVE), so the
# build itself notices a new or deleted source file and reconfigures, and the list of files is
# written to <target>.kroscribe-sources, which is rewritten only when the list changes, so that
# a deleted file also rebuilds the index. Files that EXCLUDE leaves out are still among the
# files watched, so changing one of them runs kroscribe again, which does no harm.
#
# The output directory's property KROSCRIBE_OUTPUT_DIRECTORY on <target> names where the
# pages are, for install(DIRECTORY) rules of the calling project.

include_guard(GLOBAL)

function(kroscribe_add_docs target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL;RECURSIVE" "OUTPUT_DIRECTORY;TEMPLATE_DIRECTORY"
                        "DIRECTORIES;EXTENSIONS;EXCLUDE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kroscribe_add_docs(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_DIRECTORIES)
    message(FATAL_ERROR "kroscribe_add_docs(${target}): DIRECTORIES names no directory")
  endif()
  if(NOT TARGET kroscribe::kroscribe)
    message(FATAL_ERROR "kroscribe_add_docs(${target}): the target kroscribe::kroscribe is "
                        "missing; call find_package(kroscribe) first")
  endif()

  if(arg_OUTPUT_DIRECTORY)
    get_filename_component(output_dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  else()
    set(output_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  endif()

  # The options, and the endings of the source names kroscribe will read.
  set(options "")
  if(arg_RECURSIVE)
    list(APPEND options -r)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  set(extensions .cxx)
  foreach(extension IN LISTS arg_EXTENSIONS)
    if(extension STREQUAL "")
      message(FATAL_ERROR "kroscribe_add_docs(${target}): an empty extension in EXTENSIONS")
    endif()
    list(APPEND options -x "${extension}")
    list(APPEND extensions "${extension}")
  endforeach()
  list(REMOVE_DUPLICATES extensions)
  foreach(pattern IN LISTS arg_EXCLUDE)
    if(pattern STREQUAL "")
      message(FATAL_ERROR "kroscribe_add_docs(${target}): an empty pattern in EXCLUDE")
    endif()
    list(APPEND options --exclude "${pattern}")
  endforeach()

  # The directories in command-line order, and the source files kroscribe will read: names
  # ending in an extension exactly (the glob is case-sensitive, as kroscribe's test is). A
  # recursive glob does not follow links to directories; files below hidden folders are
  # left out, as kroscribe leaves them.
  set(directories "")
  set(sources "")
  foreach(dir IN LISTS arg_DIRECTORIES)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "kroscribe_add_docs(${target}): ${dir} is not a directory")
    endif()
    list(APPEND directories "${dir}")
    foreach(extension IN LISTS extensions)
      file(${glob} dir_sources LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dir}/*${extension}")
      foreach(source IN LISTS dir_sources)
        file(RELATIVE_PATH relative "${dir}" "${source}")
        if(NOT relative MATCHES "(^|/)\\.[^/]*/")
          list(APPEND sources "${source}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)

  set(run_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.kroscribe-run")
  set(copy_templates "")
  set(templates "")
  if(arg_TEMPLATE_DIRECTORY)
    get_filename_component(template_dir "${arg_TEMPLATE_DIRECTORY}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(GLOB templates LIST_DIRECTORIES false CONFIGURE_DEPENDS "${template_dir}/*.template")
    if(NOT templates)
      message(FATAL_ERROR "kroscribe_add_docs(${target}): no *.template file in ${template_dir}")
    endif()
    set(copy_templates COMMAND "${CMAKE_COMMAND}" -E copy ${templates} "${run_dir}")
  endif()

  # Written at generation time and only when its content differs, so its time stamp moves
  # exactly when the set of inputs does.
  set(inputs_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.kroscribe-sources")
  string(REPLACE ";" "\n" inputs_text "${directories};${sources};${templates}")
  file(GENERATE OUTPUT "${inputs_file}" CONTENT "${inputs_text}\n")

  # The project pages are always written by a successful run, so they can be declared; the
  # class pages are not, since a file whose category the index does not name gets none, and a
  # declared output that never appears would make every build run kroscribe again.
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.kroscribe-stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${output_dir}/kroIndex.html" "${output_dir}/kroRevisions.html"
    COMMAND "${CMAKE_COMMAND}" -E remove_directory "${run_dir}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${run_dir}"
    ${copy_templates}
    COMMAND "${CMAKE_COMMAND}" -E chdir "${run_dir}" $<TARGET_FILE:kroscribe::kroscribe>
            ${options} --output "${output_dir}" -- ${directories}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS kroscribe::kroscribe ${sources} ${templates} "${inputs_file}"
    COMMENT "Writing the kroscribe pages of ${target} into ${output_dir}"
    VERBATIM)

  if(arg_ALL)
    add_custom_target(${target} ALL DEPENDS "${stamp}")
  else()
    add_custom_target(${target} DEPENDS "${stamp}")
  endif()
  set_property(TARGET ${target} PROPERTY KROSCRIBE_OUTPUT_DIRECTORY "${output_dir}")
endfunction()
