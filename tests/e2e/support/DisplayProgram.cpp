#include "DisplayProgram.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

DisplayProgram::DisplayProgram(const DisplaySession& display, std::vector<std::string> argv, std::filesystem::path log)
    : m_log(std::move(log)) {
    ChildProcess::Options options;
    options.argv = std::move(argv);
    options.environment = display.ClientEnvironment();
    options.outputFile = m_log;
    m_process = std::make_unique<ChildProcess>(options);
}

bool DisplayProgram::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::ifstream in(m_log);
        std::string each;
        while (std::getline(in, each)) {
            if (each == line) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::string DisplayProgram::Log() const {
    std::ifstream in(m_log);
    std::stringstream text;
    // An empty file would set the stream's failbit.
    if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
    return text.str();
}

}  // namespace e2e
