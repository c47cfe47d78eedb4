// Host stand-ins for the shell start and the Administrators check: the file
// runs directly with the parameters split at blanks, in the given directory.
#include "platform/Process.h"

#include "platform/Exceptions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

extern char** environ;

void RunAndWait(const std::string& file, const std::string& parameters,
                const std::string& directory, bool) {
    std::vector<std::string> words{file};
    std::istringstream split(parameters);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw Exception(std::strerror(error));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

bool IsUserAdmin() { return geteuid() == 0; }
