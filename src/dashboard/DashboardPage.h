// The page's files, built into the program (made from src/dashboard/page/ at build time):
// the page loads nothing from any other host.
#pragma once

#include <span>
#include <string_view>

namespace velmar::dashboard {

struct PageFile {
    std::string_view path;         // "/", "/dashboard.js" ...
    std::string_view contentType;  // with its charset
    std::string_view content;
};

std::span<const PageFile> pageFiles();

}  // namespace velmar::dashboard
