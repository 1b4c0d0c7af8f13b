#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/FtpSettings.h"
#include "engine/ServerKind.h"

namespace tovan {

// A place as read from what a user typed or pasted: a local path (absolute POSIX,
// file URL or drive path), a network path (\\host\share, //host/share,
// smb://[domain;]login[:password]@host/share), an FTP location
// (login:password@host/path, "ftp://" optional; "ftps://" for TLS) or an HTTP or
// HTTPS URL, which may name a port.
struct Location {
    ServerKind kind = ServerKind::Local;
    std::string drive;     // local drive paths only, such as "C:"
    std::string host;      // network host, FTP host or HTTP host
    std::string login;     // FTP, or a network host's login
    std::string password;  // FTP, or a network host's password
    std::string domain;    // a network host's login domain
    std::string path;      // the location within the place
    std::uint32_t port = 0;  // HTTP and HTTPS: the port the URL names, 0 for the scheme's own

    // Empty for a text that names no place. file_name, when given, receives the
    // name of the file the text ends in.
    static std::optional<Location> read(std::string_view text, std::string* file_name = nullptr);
};

}  // namespace tovan
