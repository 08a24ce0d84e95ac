// Whole-file text input and output for orvcfg, where "-" means standard input or output.
// Files are written atomically (temporary file, then rename), so a failed run leaves no
// half-written output behind.
#pragma once

#include <string>

namespace orvcfg {

// Throws ToolError (kind "read error") naming the file.
[[nodiscard]] std::string ReadTextFile(const std::string& path);
// Throws ToolError (kind "write error") naming the file.
void WriteTextFile(const std::string& path, const std::string& text);
// The file's name in reports ("standard input" or "standard output" for "-").
[[nodiscard]] std::string DisplayName(const std::string& path, bool output);

}  // namespace orvcfg
