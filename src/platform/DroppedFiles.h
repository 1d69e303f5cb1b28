#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// What is at a path the player dropped on a page from another program, as the backend found
// it without opening it.
struct DroppedPath {
    enum class Kind { RegularFile, Folder, Other, Missing };
    std::string path;
    Kind kind = Kind::Missing;
    bool readable = false;
    std::uint64_t size = 0;
    std::int64_t modifiedMs = 0;  // since 1970, as a page's File.lastModified counts
};

// A file the page gets. The client reads none of it: the web engine reads it as the page
// reads it (a slice, a stream, all of it), so its size costs the client nothing.
struct DroppedFile {
    std::string path;
    std::string name;  // the last part of the path
    std::uint64_t size = 0;
    std::int64_t modifiedMs = 0;
};

enum class LeftOutReason {
    Folder,
    NotAFile,      // a device, a pipe, a socket
    Unreadable,    // gone, or the player may not read it
    UnusableName,  // a path that is not UTF-8 text, which the engine cannot take
    TooMany,       // past the drop's number of files
};

struct LeftOutFile {
    std::string path;
    std::string name;
    LeftOutReason reason;
};

// How many files one drop hands a page at most. Nothing bounds their bytes: no byte passes
// through the client, and a page reads what it asks for, as in a browser. The number bounds
// what the interface thread does for a drop (a look at each path up to it) and what goes
// into the page's script.
struct DropLimits {
    std::size_t mostFiles = 100;
};

// What one drop hands the page, and what it leaves out (each told to the player and named in
// the log).
struct DropPlan {
    std::vector<DroppedFile> files;
    std::vector<LeftOutFile> leftOut;
};

// What is at a path, found without opening it.
using LookAtPath = std::function<DroppedPath(const std::string& path)>;

// The regular files the player may read among the paths, in the order dropped, up to the
// limit; the paths past it are left out unseen.
DropPlan PlanDrop(const std::vector<std::string>& paths, const LookAtPath& lookAt, const DropLimits& limits = {});

// What the player is told of the files a drop left out, in the player's language: a line that
// counts them, then a few of them with the reason; empty when nothing was left out.
std::string LeftOutNotice(const std::vector<LeftOutFile>& leftOut, const DropLimits& limits = {});

}  // namespace platform
