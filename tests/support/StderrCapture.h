// Standard error into a file while it lives: GLib writes the toolkit's criticals and warnings
// there, so a GUI test can say that opening a window made the toolkit complain about nothing.
#pragma once

#include "support/TestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

class StderrCapture {
public:
    explicit StderrCapture(std::string path) : path_(std::move(path))
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far; standard error goes back to where it went before.
    std::string Stop()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        return ReadFile(path_);
    }
    // The lines of the toolkit's criticals and warnings among what was written.
    std::vector<std::string> ToolkitComplaints()
    {
        std::vector<std::string> found;
        std::istringstream in(Stop());
        for (std::string line; std::getline(in, line);)
            if (line.find("Gtk-CRITICAL") != std::string::npos || line.find("Gtk-WARNING") != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    std::string path_;
    int saved_ = -1;
};
