// A program run by a test as a child process: its standard output is read line by line through a
// pipe, its standard error goes to a file, and every wait on it is bounded. Bounds stretch with the
// build as those of osaTestWaitFor do. A child still running when the object goes is killed and
// collected.
#pragma once

#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class mtsTestChildProcess
{
public:
    mtsTestChildProcess(void) = default;
    mtsTestChildProcess(const mtsTestChildProcess &) = delete;
    mtsTestChildProcess & operator=(const mtsTestChildProcess &) = delete;

    ~mtsTestChildProcess() {
        if (Running()) {
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
        }
        if (Output >= 0) {
            close(Output);
        }
    }

    // Starts the program with the arguments in the folder, with this process's environment; its
    // standard error goes to <folder>/stderr.txt. False when it could not be started, or while an
    // earlier child of this object runs; once that one has ended (collected by WaitForExit), its
    // output and lines are forgotten.
    bool Start(const std::string & program, const std::vector<std::string> & arguments, const std::string & folder) {
        if (Running()) {
            return false;
        }
        if (Output >= 0) {
            close(Output);
            Output = -1;
        }
        Child = -1;
        Status = 0;
        Ended = false;
        Pending.clear();
        Lines.clear();
        ErrorFile = folder + "/stderr.txt";
        // everything the child needs is made before the fork: after it, only calls that are safe
        // in the child of a threaded process
        std::vector<std::string> words = {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string & word : words) {
            argv.push_back(&word[0]);
        }
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            return false;
        }
        Child = fork();
        if (Child == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const int error = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if ((chdir(folder.c_str()) == 0) && (error >= 0) && (dup2(pipeEnds[1], STDOUT_FILENO) >= 0)
                && (dup2(error, STDERR_FILENO) >= 0)) {
                execv(program.c_str(), argv.data());
            }
            _exit(127);
        }
        close(pipeEnds[1]);
        if (Child < 0) {
            close(pipeEnds[0]);
            return false;
        }
        Output = pipeEnds[0];
        return true;
    }

    // The next line of standard output, without its end; false at the end of the output or when
    // no whole line came within the bound.
    bool ReadLine(std::string & line, double boundInSeconds) {
        return ReadLineUntil(line, osaTestDeadline(boundInSeconds));
    }

    // Reads lines until one holds the text (answered in line); false at the end of the output or
    // after the bound. Every line read is kept in Lines.
    bool WaitForLine(const std::string & text, double boundInSeconds, std::string * found = nullptr) {
        const Clock::time_point deadline = osaTestDeadline(boundInSeconds);
        std::string line;
        while (ReadLineUntil(line, deadline)) {
            Lines.push_back(line);
            if (line.find(text) != std::string::npos) {
                if (found) {
                    *found = line;
                }
                return true;
            }
        }
        return false;
    }

    bool Signal(int signalNumber) {
        return Running() && (kill(Child, signalNumber) == 0);
    }

    // Waits at most the bound for the child to end; how it ended: "exit <code>", "signal <number>",
    // "running" when it has not ended yet, "not started" or "lost" when there is none to wait for.
    std::string WaitForExit(double boundInSeconds) {
        const Clock::time_point deadline = osaTestDeadline(boundInSeconds);
        while (Running()) {
            const pid_t ended = waitpid(Child, &Status, WNOHANG);
            if (ended == Child) {
                Ended = true;
                break;
            }
            if ((ended < 0) && (errno != EINTR)) {
                return "lost";
            }
            if (Clock::now() > deadline) {
                return "running";
            }
            usleep(2000);
        }
        if (Child <= 0) {
            return "not started";
        }
        return WIFSIGNALED(Status) ? "signal " + std::to_string(WTERMSIG(Status))
                                   : "exit " + std::to_string(WEXITSTATUS(Status));
    }

    // the child's resident memory in KB, 0 when it cannot be read (not started, ended)
    long ResidentKilobytes(void) const {
        std::ifstream status("/proc/" + std::to_string(Child) + "/status");
        std::string word;
        while (Running() && (status >> word)) {
            if (word == "VmRSS:") {
                long kilobytes = 0;
                status >> kilobytes;
                return kilobytes;
            }
        }
        return 0;
    }

    // the child's process id, -1 before it was started
    pid_t Id(void) const {
        return Child;
    }

    // Lets the running child hold at most that many open files (RLIMIT_NOFILE, both limits) from
    // now on; false when it is not running or the limit cannot be set.
    bool LimitDescriptors(rlim_t count) const {
        const rlimit limit{count, count};
        return Running() && (prlimit(Child, RLIMIT_NOFILE, &limit, nullptr) == 0);
    }

    // the entries of a folder of the child's /proc (its threads: "task", its open files: "fd"), 0
    // when it cannot be read
    size_t ProcEntries(const std::string & folder) const {
        size_t count = 0;
        if (!Running()) {
            return count;
        }
        if (DIR * directory = opendir(("/proc/" + std::to_string(Child) + "/" + folder).c_str())) {
            while (const dirent * entry = readdir(directory)) {
                count += (entry->d_name[0] != '.') ? 1 : 0;
            }
            closedir(directory);
        }
        return count;
    }

    // The local addresses of the child's listening TCP sockets (IPv4 dotted, IPv6 as inet_ntop
    // writes it), one per socket, from its /proc; none when it cannot be read.
    std::vector<std::string> ListeningAddresses(void) const {
        return TcpSocketAddresses("0A");
    }
    // likewise, of its connected TCP sockets at the local port (one per link end the child holds
    // there, such as the links a server accepted)
    std::vector<std::string> ConnectedAddresses(unsigned short localPort) const {
        return TcpSocketAddresses("01", localPort);
    }

    // The local addresses of the child's TCP sockets in the kernel's state (hexadecimal as
    // /proc/net/tcp shows it: "0A" listening, "01" connected), at the local port unless it is 0.
    std::vector<std::string> TcpSocketAddresses(const std::string & wantedState, unsigned short localPort = 0) const {
        std::vector<std::string> addresses;
        if (!Running()) {
            return addresses;
        }
        const std::string process = "/proc/" + std::to_string(Child);
        std::vector<std::string> inodes;
        if (DIR * directory = opendir((process + "/fd").c_str())) {
            while (const dirent * entry = readdir(directory)) {
                char target[64];
                const ssize_t size = readlink((process + "/fd/" + entry->d_name).c_str(), target, sizeof(target) - 1);
                const std::string text(target, (size > 0) ? static_cast<size_t>(size) : 0);
                if (text.compare(0, 8, "socket:[") == 0) {
                    inodes.push_back(text.substr(8, text.size() - 9));
                }
            }
            closedir(directory);
        }
        for (const int family : {AF_INET, AF_INET6}) {
            std::ifstream table(process + ((family == AF_INET) ? "/net/tcp" : "/net/tcp6"));
            std::string row;
            std::getline(table, row);
            while (std::getline(table, row)) {
                // slot, local address:port, remote, state, queues, timer, retransmits, uid, timeout, inode
                std::istringstream fields(row);
                std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
                fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
                if ((state != wantedState) || (std::find(inodes.begin(), inodes.end(), inode) == inodes.end())) {
                    continue;
                }
                const size_t colon = local.find(':');
                if ((colon == std::string::npos)
                    || (localPort && (std::stoul(local.substr(colon + 1), nullptr, 16) != localPort))) {
                    continue;
                }
                // the address's 32-bit words in hexadecimal, each as the kernel holds it
                const std::string hex = local.substr(0, colon);
                uint32_t words[4] = {0, 0, 0, 0};
                for (size_t word = 0; (word < 4) && (word * 8 < hex.size()); ++word) {
                    words[word] = static_cast<uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
                }
                char text[INET6_ADDRSTRLEN];
                if (inet_ntop(family, words, text, sizeof(text))) {
                    addresses.push_back(text);
                }
            }
        }
        return addresses;
    }

    // what the child wrote to its standard error so far
    std::string ErrorText(void) const {
        std::ifstream file(ErrorFile);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::string> Lines;

private:
    typedef std::chrono::steady_clock Clock;

    bool ReadLineUntil(std::string & line, Clock::time_point deadline) {
        size_t end;
        while ((end = Pending.find('\n')) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if ((Output < 0) || (left <= 0)) {
                return false;
            }
            pollfd descriptor = {Output, POLLIN, 0};
            const int ready = poll(&descriptor, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (ready <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t count = read(Output, buffer, sizeof(buffer));
            if (count <= 0) {
                close(Output);
                Output = -1;
                return false;
            }
            Pending.append(buffer, static_cast<size_t>(count));
        }
        line = Pending.substr(0, end);
        Pending.erase(0, end + 1);
        return true;
    }

    bool Running(void) const {
        return (Child > 0) && !Ended;
    }

    pid_t Child = -1;
    int Output = -1;
    int Status = 0;
    bool Ended = false;
    std::string Pending;
    std::string ErrorFile;
};
