// A minisign key pair made at test time with the minisign program, and signatures made by it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp-folder.h"

namespace vespane::desktop::testing_support {

inline std::string read_file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MinisignKeys {
public:
    MinisignKeys() { m_ok = run("-G -W -p " + quote(pub()) + " -s " + quote(sec())); }
    bool ok() const { return m_ok; }
    /// The text of the .pub file.
    std::string public_key() const { return read_file_text(pub()); }

    /// Signs bytes and returns the .minisig text; `legacy` signs the data itself ("Ed")
    /// instead of its hash ("ED").
    std::string sign(const std::string& bytes, const std::string& trusted_comment = "release",
                     bool legacy = false) const {
        auto file = m_folder.path() / "payload";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        auto sig = m_folder.path() / "payload.minisig";
        std::filesystem::remove(sig);
        run(std::string(legacy ? "-S -l" : "-S") + " -s " + quote(sec()) + " -m " + quote(file) +
            " -x " + quote(sig) + " -t " + quote(trusted_comment));
        return read_file_text(sig);
    }

private:
    static std::string quote(const std::filesystem::path& path) {
        return "'" + path.string() + "'";
    }
    std::filesystem::path pub() const { return m_folder.path() / "key.pub"; }
    std::filesystem::path sec() const { return m_folder.path() / "key.sec"; }
    bool run(const std::string& args) const {
        std::string command =
            std::string(VESPANE_MINISIGN) + " " + args + " </dev/null >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    TempFolder m_folder;
    bool m_ok = false;
};

}  // namespace vespane::desktop::testing_support
