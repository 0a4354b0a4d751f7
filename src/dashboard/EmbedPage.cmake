# Writes OUTPUT, a C++ source defining pageFiles() with the files of the page as raw string
# literals. Run at build time: cmake -DPAGE_DIR=... -DOUTPUT=... -P EmbedPage.cmake
set(entries
  "/|index.html|text/html"
  "/dashboard.css|dashboard.css|text/css"
  "/dashboard.js|dashboard.js|text/javascript")
set(body "// Made by EmbedPage.cmake from src/dashboard/page/; edit those files instead.\n")
string(APPEND body "#include \"dashboard/DashboardPage.h\"\n\nnamespace velmar::dashboard {\n\nnamespace {\n")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 file)
  list(GET parts 2 type)
  file(READ "${PAGE_DIR}/${file}" content)
  string(FIND "${content}" ")velmarpage\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the end of the raw string that embeds it")
  endif()
  string(APPEND body "constexpr char kFile${index}[] = R\"velmarpage(${content})velmarpage\";\n")
  string(APPEND table "    {\"${path}\", \"${type}; charset=utf-8\", {kFile${index}, sizeof kFile${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nconstexpr PageFile kFiles[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND body "std::span<const PageFile> pageFiles()\n{\n    return kFiles;\n}\n\n}  // namespace velmar::dashboard\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
