#pragma once

#include <optional>
#include <string>

namespace tovan {

// Logins for network hosts. A network server keeps no login of its own, so a
// login given in a location (smb://[domain;]login:password@host/...) is kept per
// host in a file of the data folder, readable by its owner only, and used for
// that host from then on; a host without one is reached as guest.
class SmbCredentials {
public:
    struct Login {
        std::string domain;
        std::string user;
        std::string password;
        bool operator==(const Login&) const = default;
    };

    static constexpr const char* FileName = "smb_logins.dat";

    // Where the logins are kept; read once here. Until it is set, logins are
    // kept for this run only.
    static void use_folder(const std::string& data_folder);
    static std::optional<Login> find(const std::string& host);
    // Keeps the login for the host (host names are matched without case).
    static void remember(const std::string& host, const Login& login);
};

}  // namespace tovan
