#include "platform/engine/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Engine {

namespace {
// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

FileText::Result FileText::Read(const std::filesystem::path& path, std::string& out, int* error) {
    const auto fail = [error](Result result, int code) {
        if (error) *error = code;
        return result;
    };
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return fail(Result::NotOpened, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return fail(Result::Unreadable, errno);
    if (!S_ISREG(info.st_mode)) return fail(Result::Unreadable, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    std::string text;
    // The size is a hint: a file that grows or shrinks while it is read is read to its end.
    text.resize(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
    size_t used = 0;
    for (;;) {
        if (used == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(file.fd, text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Result::Unreadable, errno);
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    text.resize(used);
    out = std::move(text);
    return Result::Read;
}

}  // namespace Engine
