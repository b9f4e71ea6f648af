// A directory that takes no new file while the guard lives: read-only for
// an ordinary user, immutable for root (whom permissions do not stop).
// Ready() is false where neither can be had.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class Unwritable {
public:
    explicit Unwritable(const std::string& dir) : dir_(dir) {
        if (geteuid() != 0) {
            ready_ = chmod(dir_.c_str(), 0555) == 0;
        } else {
            immutable_ = std::system(("chattr +i '" + dir_ + "' 2>/dev/null").c_str()) == 0;
            ready_ = immutable_;
        }
    }
    ~Unwritable() {
        if (immutable_) {
            if (std::system(("chattr -i '" + dir_ + "' 2>/dev/null").c_str()) != 0) return;
        }
        chmod(dir_.c_str(), 0755);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool Ready() const { return ready_; }

private:
    std::string dir_;
    bool ready_ = false;
    bool immutable_ = false;
};
