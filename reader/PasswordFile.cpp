/*
 * Takes the password from the first line of a file, in one function that leaves at the first check
 * that fails. The checks go from the descriptor (regular file, private to the user) to the text
 * (digits), and nothing is read until the descriptor has passed. The caller's password is emptied
 * at the start and filled at the very end, so a false return leaves it empty.
 */
#include "reader/PasswordFile.h"

#include "base/SystemError.h"
#include "reader/FileOwner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace reader {
namespace {

constexpr std::size_t kMaxPasswordFile = 256;
constexpr std::size_t kMaxDigits = 10;  // a 32-bit number

}  // namespace

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    password.clear();
    // Opened first and checked on the descriptor, so the file checked is the one read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "файл пароля " + path + ": " + fw::SystemErrorText(errno);
        return false;
    }
    // The non-blocking open returns at once on a FIFO that has no writer; S_ISREG then turns it
    // away.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "файл пароля " + path + ": это не обычный файл";
        return false;
    }
    if (!PrivateToTheUser(fd, info)) {
        ::close(fd);
        error = "файл пароля " + path + ": его могут читать или изменять другие; " +
                PrivateFileAdvice(path);
        return false;
    }
    char buffer[kMaxPasswordFile];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // Saved before close, which may set errno itself.
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        error = "файл пароля " + path + ": " + fw::SystemErrorText(readError);
        return false;
    }
    std::string text(buffer, static_cast<std::size_t>(got));
    text = text.substr(0, text.find_first_of("\r\n"));
    // With "  0012 " begin is 2 and end is 5, so four characters are kept; a line of blanks gives
    // npos and an empty text.
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    bool digits = !text.empty() && text.size() <= kMaxDigits;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        error = "файл пароля " + path + ": первая строка не пароль прибора (только цифры)";
        return false;
    }
    password = text;
    return true;
}

}  // namespace reader
