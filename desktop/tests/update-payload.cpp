// Stands in for a newer version of the program in the update test: once installed and started
// in the old one's place, it writes the arguments it was started with, one a line, to the file
// named by VESPANE_TEST_RESTART_REPORT, and ends.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* report = std::getenv("VESPANE_TEST_RESTART_REPORT");
    if (!report) return EXIT_FAILURE;
    std::ofstream out(report);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    return out ? EXIT_SUCCESS : EXIT_FAILURE;
}
