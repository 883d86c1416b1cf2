#pragma once
// The checks a --config file gets before its options are read: it must be a regular file
// (reading a FIFO or a device would hang or never end), and every line must be a comment, a
// blank, or "name = value" with the name of an option the server has; a mistake names the
// line, so an operator is not left guessing which setting was ignored.

#include <functional>
#include <optional>
#include <string>

namespace dm::server {

// The --config path given on the command line ("--config FILE" or "--config=FILE"), if any.
std::optional<std::string> ConfigPathIn(int argc, char** argv);

// Empty when the file may be read; else what is wrong, starting with the path (and line).
// `known` says whether a name (without dashes) is one of the server's options.
std::string CheckConfigFile(const std::string& path, const std::function<bool(const std::string&)>& known);

}  // namespace dm::server
