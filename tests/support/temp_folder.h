// A folder of its own under /tmp for one test, removed with everything in it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zant-test-XXXXXX";
        if (mkdtemp(pattern)) {
            path_ = pattern;
            made()[path_] = getpid();
        }
    }
    ~TempFolder()
    {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
            made().erase(path_);
        }
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

    std::string write(const std::string &name, const std::vector<uint8_t> &bytes) const
    {
        std::ofstream(file(name), std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                          (std::streamsize)bytes.size());
        return file(name);
    }

    std::vector<uint8_t> read(const std::string &name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // A death test's child makes its fixture's folders afresh and leaves by
    // exit(), which runs no fixture's destructor: the folders it made go when
    // the process ends. A forked child inherits its parent's folders in the
    // record and must leave them alone, hence the maker's process id.
    struct Made : std::map<std::string, pid_t> {
        ~Made()
        {
            for (const auto &[path, maker] : *this)
                if (maker == getpid()) {
                    std::error_code ignored;
                    std::filesystem::remove_all(path, ignored);
                }
        }
    };
    static Made &made()
    {
        static Made record;
        return record;
    }

    std::string path_;
};
