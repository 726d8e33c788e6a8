// qdmtool: the administrator's command-line tool for a database.

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "tools/CommandLine.h"
#include "tools/ToolCommands.h"

int main(int argc, char** argv) {
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    std::ios::sync_with_stdio(false);
    using varnly::tools::CommandLine;
    using varnly::tools::ToolCommand;

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLine command_line;
    const auto command = command_line.Parse(args);
    if (!command) {
        std::cerr << "qdmtool: " << command_line.Error() << '\n' << CommandLine::Usage();
        return 2;
    }
    if (command->kind == ToolCommand::Kind::kHelp) {
        std::cout << CommandLine::Help();
        return std::cout.flush() ? 0 : 1;
    }
    int status = varnly::tools::ToolCommands(std::cout, std::cerr).Run(*command);
    // Output that could not be written (a full disk, a closed pipe) is a failure too.
    if (!std::cout.flush() && status == 0) {
        std::cerr << "qdmtool: cannot write the output\n";
        status = 1;
    }
    return status;
}
