// The batch language and the internal commands of the interpreter.
//
// A batch file is read again whenever it changes on disk and resumes at the
// same line number; so the loop batch file, which the modeller rewrites
// while it runs, goes on with its rewritten lines.
#include "platform/Command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Dos.h"
#include "platform/DosInternal.h"

// Runs command lines the way a DOS prompt does. Execute takes REM, IF, CALL and GOTO off first,
// splits out redirections, then tries the built-in commands and last a program or batch file. A
// batch file does not run where it is started: it is pushed on batches_, and RunBatches steps the
// top one a line at a time until the stack is empty or EXIT sets exited_. SET changes only
// variables_, a layer over the process environment; started programs get the two merged. status_
// may be negative when a start failed, while errorLevel_, which IF tests, keeps the last result
// that was not.
extern char** environ;

namespace dos {

namespace {

// Bounds a batch file that CALLs itself: the push that would make level 33 fails with a message,
// and the batch on top goes on with its next line. Chaining without CALL replaces the top entry,
// so it does not add depth.
constexpr size_t kMaxBatchDepth = 32;

// Both forms are kept because text that will be parsed again (batch arguments, the line after
// COMMAND /C) must still have its quotes, while file names must not.
struct Token {
    std::string raw;    // as written, quotes kept
    std::string value;  // quotes removed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which bytes above 127 are where
    // char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string Trim(const std::string& s) {
    std::string t = TrimLeft(s);
    while (!t.empty() && (IsBlank(t.back()) || t.back() == '\r')) t.pop_back();
    return t;
}

// Words separated by blanks; a quoted stretch ("a b") belongs to its word.
std::vector<Token> Tokenize(const std::string& text) {
    // A quote may open or close anywhere in a word, so x" y"z is one token with the value "x yz".
    // A bare "" gives a token with an empty value, and an unclosed quote runs to the end of the
    // text.
    std::vector<Token> tokens;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        Token t;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            char c = text[i++];
            t.raw += c;
            if (c == '"') quoted = !quoted;
            else t.value += c;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// The first word and what follows it.
std::string FirstWord(const std::string& text, std::string* rest = nullptr) {
    // Working on a copy lets a caller pass the same string as text and rest, as If does to eat its
    // line word by word. The rest keeps its leading blank, which Echo relies on.
    std::string t = TrimLeft(text);
    size_t end = 0;
    bool quoted = false;
    while (end < t.size() && (quoted || !IsBlank(t[end]))) {
        if (t[end] == '"') quoted = !quoted;
        ++end;
    }
    if (rest) *rest = t.substr(end);
    return t.substr(0, end);
}

std::string Unquote(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

// Only the last part of the path counts, so C:\TEMP\NUL and NUL.TXT are the null device too.
bool IsNullDevice(const std::string& target) {
    std::string dir, last;
    internal::SplitLast(target, dir, last);
    std::string u = Upper(last);
    return u == "NUL" || u.rfind("NUL.", 0) == 0;
}

bool IsConsole(const std::string& target) { return Upper(target) == "CON"; }

// What an internal command prints: standard output and the text screen, or
// the file the last output redirection names.
class Output {
public:
    // Each '>' is opened in turn, so in "> A > B" both files are created or emptied but only B
    // gets the text. Input redirections mean nothing to an internal command and are skipped.
    explicit Output(const std::vector<CommandInterpreter::Redirect>& redirects) {
        for (const CommandInterpreter::Redirect& r : redirects) {
            if (r.kind != '>') continue;
            if (file_) std::fclose(file_);
            file_ = nullptr;
            discard_ = IsNullDevice(r.target);
            if (!discard_ && !IsConsole(r.target)) {
                file_ = Fopen(r.target.c_str(), r.append ? "a" : "w");
                failed_ = !file_;
            }
        }
        if (failed_) PrintError("File creation error\n");
    }
    ~Output() {
        if (file_) std::fclose(file_);
    }
    void Write(const std::string& text) {
        // After a failed open the text is dropped rather than sent to the screen in place of the
        // file.
        if (discard_ || failed_) return;
        if (file_) std::fwrite(text.data(), 1, text.size(), file_);
        else Print(text.c_str());
    }

private:
    std::FILE* file_ = nullptr;
    bool discard_ = false;
    bool failed_ = false;
};

// An argument in DOS form on a mapped drive reaches the program as its host
// path: "C:\..." and relative paths with a backslash. Options are left alone.
std::string HostArgument(const std::string& value) {
    if (value.empty() || value[0] == '-' || value[0] == '+' || value[0] == '/') return value;
    bool absolute = value.size() >= 3 && std::isalpha(static_cast<unsigned char>(value[0])) &&
                    value[1] == ':' && (value[2] == '\\' || value[2] == '/');
    if (absolute) {
        // Drives are numbered from 1 for A, so "C:\X" asks about drive 3. A path on an unmapped
        // drive goes through unchanged.
        int drive = std::toupper(static_cast<unsigned char>(value[0])) - 'A' + 1;
        if (!DriveMapped(drive)) return value;
    } else if (value.find('\\') == std::string::npos || value.find(':') != std::string::npos) {
        return value;
    }
    std::string host = ToHostPath(value.c_str());
    return host.empty() ? value : host;
}

// The directory is ignored, so C:\DOS\COMMAND.COM matches. The last part of COMSPEC matches as
// well, read from the process environment and not from variables_.
bool ShellWord(const std::string& word) {
    std::string dir, name;
    internal::SplitLast(word, dir, name);
    name = Upper(name);
    if (name == "COMMAND" || name == "COMMAND.COM") return true;
    const char* comspec = std::getenv("COMSPEC");
    if (!comspec || !*comspec) return false;
    std::string cdir, cname;
    internal::SplitLast(comspec, cdir, cname);
    return !cname.empty() && name == Upper(cname);
}

bool ReadFile(const std::string& host, std::string& text) {
    // Binary mode leaves carriage returns and the end-of-file mark in the text for LoadBatch to
    // deal with. An empty file is a success with empty text.
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

CommandInterpreter::CommandInterpreter(Options options) : options_(options) {}

// True only for the bare shell name; with any argument, as in COMMAND /C DIR, the line is an
// ordinary command.
bool CommandInterpreter::IsInteractiveShell(const std::string& line) {
    std::vector<Token> tokens = Tokenize(line);
    return tokens.size() == 1 && ShellWord(tokens[0].value);
}

int CommandInterpreter::RunLine(const std::string& line) {
    if (!exited_) {
        // Execute may only push a batch file, so RunBatches must follow to run it to its end.
        // Internal commands other than EXIT leave status_ alone, so the result can be that of an
        // earlier command. Once EXIT has run, further lines are ignored.
        Execute(line, false);
        RunBatches();
    }
    return status_;
}

int CommandInterpreter::RunInteractive(std::FILE* in) {
    bool terminal = isatty(fileno(in));
    std::string line;
    while (!exited_) {
        if (terminal) {
            Print(Prompt().c_str());
            std::fflush(stdout);
        }
        line.clear();
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
        // A last line without a newline still runs; the loop then ends on the next read, which
        // finds nothing.
        if (c == EOF && line.empty()) break;
        RunLine(Trim(line));
        echo_ = true;  // a batch's ECHO OFF ends with it
    }
    return status_;
}

// ---- Batch files ------------------------------------------------------------

bool CommandInterpreter::LoadBatch(Batch& batch) {
    // Called before every batch line, so the unchanged case must be cheap: one stat, and no read
    // if time, size and inode all match. The inode catches a file replaced by another of the same
    // size and time. batch.line is left alone, which is what makes a changed file resume at the
    // same line number.
    struct stat st;
    if (stat(batch.host.c_str(), &st) != 0) return false;
    int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (modified == batch.modified && st.st_size == batch.size && st.st_ino == batch.inode)
        return true;
    // The text is read before the old lines are cleared, so a failed read leaves the batch as it
    // was.
    std::string text;
    if (!ReadFile(batch.host, text)) return false;
    size_t eof = text.find('\x1A');  // the old end-of-file mark
    if (eof != std::string::npos) text.resize(eof);
    batch.lines.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string line = text.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        batch.lines.push_back(std::move(line));
        // A final newline adds no empty line: "a\nb\n" gives two lines, as i then equals the size.
        i = j + 1;
    }
    // These come from the stat made before the read, so a write that falls between the two still
    // shows as a change at the next check.
    batch.modified = modified;
    batch.size = st.st_size;
    batch.inode = st.st_ino;
    return true;
}

bool CommandInterpreter::PushBatch(const std::string& host, std::vector<std::string> args,
                                   bool replace) {
    Batch batch;
    batch.host = host;
    batch.args = std::move(args);
    // Loading comes before the pop below, so a missing file leaves the calling batch in place to
    // go on with its next line.
    if (!LoadBatch(batch)) {
        PrintError("Batch file missing\n");
        return false;
    }
    // Popping before the depth check lets one batch replace another even when the stack is full.
    if (replace && !batches_.empty()) batches_.pop_back();
    if (batches_.size() >= kMaxBatchDepth) {
        PrintError("Batch files nested too deeply\n");
        return false;
    }
    batches_.push_back(std::move(batch));
    return true;
}

void CommandInterpreter::RunBatches() {
    while (!batches_.empty() && !exited_) {
        Batch& batch = batches_.back();
        if (!LoadBatch(batch)) {
            PrintError("Batch file missing\n");
            batches_.pop_back();
            continue;
        }
        // Tested after the reload, so lines added to the file while its last line ran are still
        // executed. Popping returns to the caller's batch at its own next line.
        if (batch.line >= batch.lines.size()) {
            batches_.pop_back();
            continue;
        }
        // The line is copied and the position moved on before anything runs: the command may push
        // or pop batches_, after which the reference is no longer good, and GOTO sets a position
        // that must not be advanced again.
        std::string raw = batch.lines[batch.line++];
        RunBatchLine(raw);
    }
}

void CommandInterpreter::RunBatchLine(const std::string& raw) {
    std::string line = TrimLeft(raw);
    // Labels are recognised before expansion, so a '%' in one is never looked at.
    if (line.empty() || line[0] == ':') return;  // a label
    line = TrimLeft(Expand(line));
    bool quiet = false;
    while (!line.empty() && line[0] == '@') {
        quiet = true;
        line = TrimLeft(line.substr(1));
    }
    if (line.empty()) return;
    // What is shown is the expanded line, with its variables already filled in.
    if (echo_ && !quiet) Print((Prompt() + line + "\n").c_str());
    Execute(line, false);
}

// Only batch lines are expanded; a line given to RunLine runs as it stands.
std::string CommandInterpreter::Expand(const std::string& raw) const {
    const Batch* batch = batches_.empty() ? nullptr : &batches_.back();
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '%') {
            out += c;
            continue;
        }
        char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
        if (next == '%') {
            out += '%';
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(next))) {
            // args[0] is the batch file's own name, so %0 gives it until SHIFT moves it away:
            // after two shifts %1 is args[3]. Only one digit is read, so %10 is %1 followed by a
            // 0. An argument that is not there becomes nothing.
            size_t index = size_t(next - '0') + (batch ? batch->shift : 0);
            if (batch && index < batch->args.size()) out += batch->args[index];
            ++i;
        } else {
            // Everything up to the next '%' is taken as a name, blanks included: "100%" becomes
            // "100", but in "5% or 6%" the name is " or 6", and if that is not set only "5"
            // remains.
            size_t close = raw.find('%', i + 1);
            if (close == std::string::npos) continue;  // a lone '%' is dropped
            out += Variable(raw.substr(i + 1, close - i - 1));
            i = close;
        }
    }
    return out;
}

std::string CommandInterpreter::Variable(const std::string& name) const {
    // The overlay is asked first, and an entry without a value means the variable was deleted
    // here, so the process's own value must not show through. After it an exact match in the
    // environment wins over one that differs in case.
    for (const auto& [key, value] : variables_)
        if (internal::EqualsNoCase(key, name)) return value ? *value : std::string();
    if (const char* v = std::getenv(name.c_str())) return v;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq && internal::EqualsNoCase(std::string(*e, size_t(eq - *e)), name)) return eq + 1;
    }
    return {};
}

std::vector<std::string> CommandInterpreter::Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        std::string name = eq ? std::string(*e, size_t(eq - *e)) : std::string(*e);
        // The comparison is exact in case. That is enough because Set reuses the spelling the
        // environment already has, so a changed variable is not passed on twice. Deleted ones drop
        // out in both loops.
        if (!variables_.count(name)) env.push_back(*e);
    }
    for (const auto& [key, value] : variables_)
        if (value) env.push_back(key + "=" + *value);
    return env;
}

std::string CommandInterpreter::Prompt() const {
    char cwd[kMaxPath];
    if (!GetCwd(cwd, sizeof cwd)) return ">";
    return std::string(cwd) + ">";
}

// ---- Commands -----------------------------------------------------------------

void CommandInterpreter::Execute(const std::string& text, bool viaCall) {
    std::string line = TrimLeft(text);
    while (!line.empty() && line[0] == '@') line = TrimLeft(line.substr(1));
    if (line.empty() || line[0] == ':') return;

    // These take the rest of the line as it stands: REM's text is no
    // command, and IF and CALL run a command with its own redirections.
    std::string tail;
    std::string word = Upper(FirstWord(line, &tail));
    if (word == "REM") return;
    if (word == "IF") return If(tail);
    if (word == "CALL") return Execute(tail, true);
    if (word == "GOTO") return Goto(tail);

    // Redirections: > file, >> file, < file. Pipes are not supported.
    std::string rest;
    std::vector<Redirect> redirects;
    bool quoted = false;
    // Redirections may stand anywhere in the line. "TYPE A.TXT >> B.TXT" leaves "TYPE A.TXT " in
    // rest and one redirect with append set and the target B.TXT. Inside quotes the three signs
    // are plain text.
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '>' && c != '<' && c != '|')) {
            rest += c;
            ++i;
            continue;
        }
        if (c == '|') {
            // Nothing of the line is run, not even the part before the pipe.
            PrintError("Pipes are not supported\n");
            return;
        }
        Redirect r;
        r.kind = c;
        ++i;
        if (c == '>' && i < line.size() && line[i] == '>') {
            r.append = true;
            ++i;
        }
        while (i < line.size() && IsBlank(line[i])) ++i;
        bool q = false;
        while (i < line.size() && (q || (!IsBlank(line[i]) && !std::strchr("<>|", line[i])))) {
            if (line[i] == '"') q = !q;
            else r.target += line[i];
            ++i;
        }
        if (r.target.empty()) {
            PrintError("Syntax error\n");
            return;
        }
        redirects.push_back(r);
    }
    std::string first = FirstWord(rest);
    // A line of redirections alone ends here, before any file is opened.
    if (first.empty()) return;
    // The left trim puts the command's name at offset 0, which RunInternal relies on when it cuts
    // the name off by its length. A name in quotes matches no internal command and goes on to
    // RunExternal.
    if (RunInternal(first, TrimLeft(rest), redirects)) return;
    RunExternal(rest, redirects, viaCall);
}

bool CommandInterpreter::RunInternal(const std::string& first, const std::string& rest,
                                     const std::vector<Redirect>& redirects) {
    std::string u = Upper(first);
    // ECHO., ECHO:, CD\ and CD.. need no blank after the command's name.
    auto named = [&](const char* name, const char* delimiters = ".\\/") {
        // The name must end the word or be followed by a delimiter: "CD.." matches CD, "CDROM"
        // does not.
        size_t n = std::strlen(name);
        return u.compare(0, n, name) == 0 && (u.size() == n || std::strchr(delimiters, u[n]));
    };
    // Cut from the text as typed, so case and delimiter survive: "ECHO.Hi" hands ".Hi" to Echo,
    // and "CD.." hands ".." to Cd.
    auto after = [&](size_t n) { return rest.substr(n); };
    if (named("ECHO", ".:\\/")) {
        Echo(after(4), redirects);
    } else if (named("CHDIR")) {
        Cd(after(5), redirects);
    } else if (named("CD")) {
        Cd(after(2), redirects);
    } else if (u.size() == 2 && u[1] == ':' && std::isalpha(static_cast<unsigned char>(u[0]))) {
        if (!SetDrive(u[0] - 'A' + 1)) PrintError("Invalid drive\n");
    } else if (u == "SET") {
        Set(after(3), redirects);
    } else if (u == "SHIFT") {
        if (!batches_.empty()) ++batches_.back().shift;
    } else if (u == "PAUSE") {
        Pause();
    } else if (u == "MD" || u == "MKDIR" || u == "RD" || u == "RMDIR") {
        std::vector<Token> t = Tokenize(rest);
        bool make = u[0] == 'M';
        // The first token is the command itself, so the directory is the second.
        if (t.size() < 2) PrintError("Required parameter missing\n");
        else if (make && !MakeDir(t[1].value.c_str())) PrintError("Unable to create directory\n");
        else if (!make && !RemoveDir(t[1].value.c_str()))
            PrintError("Invalid path, not directory,\nor directory not empty\n");
    } else if (u == "DEL" || u == "ERASE") {
        Del(after(u.size()));
    } else if (u == "COPY") {
        Copy(after(4), redirects);
    } else if (u == "REN" || u == "RENAME") {
        Ren(after(u.size()));
    } else if (u == "TYPE") {
        Type(after(4), redirects);
    } else if (u == "CLS") {
        Cls();
    } else if (u == "EXIT") {
        std::string code = Trim(after(4));
        if (!code.empty() && std::isdigit(static_cast<unsigned char>(code[0]))) {
            // The code is cut to 0 to 255, so EXIT 256 gives 0. Without a number the previous
            // status stands.
            status_ = std::atoi(code.c_str()) & 0xFF;
            errorLevel_ = status_;
        }
        // This ends the whole interpreter with all its nested batch files, not just the current
        // one.
        exited_ = true;
    } else {
        return false;
    }
    return true;
}

void CommandInterpreter::RunExternal(const std::string& rest,
                                     const std::vector<Redirect>& redirects, bool viaCall) {
    std::vector<Token> tokens = Tokenize(rest);
    if (tokens.empty()) return;
    const std::string& word = tokens[0].value;

    if (ShellWord(word)) {
        if (tokens.size() == 1) {
            status_ = Shell();
            // A negative status means the shell did not start; ERRORLEVEL then keeps its earlier
            // value.
            if (status_ >= 0) errorLevel_ = status_;
            return;
        }
        // COMMAND /C line, COMMAND file args: a second interpreter, with a
        // copy of this one's environment.
        std::string line;
        size_t from = 1;
        if (Upper(tokens[1].value) == "/C") from = 2;
        // Raw tokens keep the quotes for the second parse; runs of blanks between words shrink to
        // one.
        for (size_t i = from; i < tokens.size(); ++i) line += (i > from ? " " : "") + tokens[i].raw;
        CommandInterpreter child(options_);
        // A copy, so what the child SETs is gone when it ends. Its batch stack and echo state are
        // its own as well.
        child.variables_ = variables_;
        status_ = child.RunLine(line);
        if (status_ >= 0) errorLevel_ = status_;
        return;
    }

    // PATH comes through Variable, so a SET PATH in a batch file takes effect at once.
    FoundCommand found = FindCommand(word, Variable("PATH"));
    if (found.kind == FoundCommand::kNone) {
        PrintError("Bad command or file name\n");
        internal::SetExecErrno(1);
        status_ = -1;
        return;
    }
    if (found.kind == FoundCommand::kDosProgram) {
        PrintError(("Cannot run this program here: " + word + "\n").c_str());
        internal::SetExecErrno(3);
        status_ = -1;
        return;
    }
    if (found.kind == FoundCommand::kBatch) {
        // Without CALL, a batch file started from a batch file takes its place.
        std::vector<std::string> args;
        // The name goes in as the first argument to become %0. Quotes are kept, so a %1 of "a b"
        // is still one word where the batch file uses it.
        for (const Token& t : tokens) args.push_back(t.raw);
        // If A starts B without CALL, A is popped and the end of B returns to whatever called A;
        // with CALL, A resumes after B. RunBatches runs the pushed file once this call has
        // returned.
        PushBatch(found.host, std::move(args), !viaCall && !batches_.empty());
        return;
    }

    SpawnRequest request;
    request.program = found.host;
    for (size_t i = 1; i < tokens.size(); ++i)
        request.args.push_back(HostArgument(tokens[i].value));
    request.env = Environment();
    request.capture = options_.captureOutput;
    // Every descriptor opened is remembered, as a later redirection of the same kind takes the
    // place of an earlier one in the request and all must be closed here.
    std::vector<int> opened;
    for (const Redirect& r : redirects) {
        if (r.kind == '>' && IsConsole(r.target)) continue;
        std::string host = IsNullDevice(r.target) ? "/dev/null" : ToHostPath(r.target.c_str());
        int flags = r.kind == '<' ? O_RDONLY
                                  : O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
        // O_CLOEXEC keeps this descriptor itself from staying open in the started program.
        int fd = host.empty() ? -1 : open(host.c_str(), flags | O_CLOEXEC, 0666);
        if (fd < 0) {
            PrintError(r.kind == '<' ? "File not found\n" : "File creation error\n");
            // One bad redirection stops the command: the files already opened are closed and the
            // program is not started.
            for (int o : opened) close(o);
            return;
        }
        opened.push_back(fd);
        (r.kind == '<' ? request.input : request.output) = fd;
    }
    // Text still in the buffer must go out first, or the program's own output would appear ahead
    // of it.
    std::fflush(stdout);
    int execErrno = 0;
    status_ = Spawn(request, execErrno);
    internal::SetExecErrno(execErrno);
    for (int fd : opened) close(fd);
    if (status_ >= 0) errorLevel_ = status_;
    else PrintError("Bad command or file name\n");
}

int CommandInterpreter::Shell() {
    // Without a terminal there is nobody to type at the shell, so it is refused instead of started
    // on whatever standard input is.
    if (!isatty(STDIN_FILENO)) {
        PrintError("No terminal for an interactive shell\n");
        internal::SetExecErrno(1);
        return -1;
    }
    const char* shell = std::getenv("SHELL");
    SpawnRequest request;
    request.program = shell && *shell ? shell : "/bin/sh";
    request.viaShell = false;
    request.env = Environment();
    std::fflush(stdout);
    int execErrno = 0;
    int status = Spawn(request, execErrno);
    internal::SetExecErrno(execErrno);
    return status;
}

void CommandInterpreter::Echo(const std::string& tail, const std::vector<Redirect>& redirects) {
    if (Trim(tail).empty()) {
        Output out(redirects);
        out.Write(echo_ ? "ECHO is on\n" : "ECHO is off\n");
        return;
    }
    // The tail starts with the character after the name, and just that one is dropped: "ECHO   hi"
    // prints "  hi" and "ECHO." prints an empty line.
    char separator = tail[0];
    std::string text = tail.substr(1);
    // ON and OFF switch only after a blank, so "ECHO.ON" prints ON.
    if (IsBlank(separator)) {
        std::string word = Upper(Trim(text));
        if (word == "ON" || word == "OFF") {
            echo_ = word == "ON";
            return;
        }
    }
    Output out(redirects);
    out.Write(text + "\n");
}

void CommandInterpreter::If(const std::string& tail) {
    std::string rest;
    std::string word = FirstWord(tail, &rest);
    bool negate = Upper(word) == "NOT";
    if (negate) word = FirstWord(rest, &rest);
    std::string kind = Upper(word);
    bool condition = false;
    if (kind == "ERRORLEVEL") {
        std::string number = FirstWord(rest, &rest);
        if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
            PrintError("Syntax error\n");
            return;
        }
        // True for the given level and all above it: with errorLevel_ at 2, IF ERRORLEVEL 1 holds.
        // A batch file must therefore test the highest level first.
        condition = errorLevel_ >= std::atoi(number.c_str());
    } else if (kind == "EXIST") {
        std::string file = Unquote(FirstWord(rest, &rest));
        std::string dir, last;
        internal::SplitLast(file, dir, last);
        if (Upper(last) == "NUL") {
            // DIR\NUL: whether the directory is there.
            std::string host = ToHostPath(dir.empty() ? "." : dir.c_str());
            struct stat st;
            condition = !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        } else {
            FindData data;
            // The mask asks for hidden and system files too, so these also count as existing.
            condition = !file.empty() && FindFirst(file.c_str(), kAttrHidden | kAttrSystem, &data);
        }
    } else {
        // "a"=="b", compared as written, quotes included.
        std::string t = TrimLeft(negate ? word + rest : tail);
        size_t eq = std::string::npos;
        bool quoted = false;
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == '"') quoted = !quoted;
            // An "==" inside quotes is part of the operand. With no first argument, "%1"=="" has
            // become ""=="" by now and is true.
            if (!quoted && t[i] == '=' && t[i + 1] == '=') {
                eq = i;
                break;
            }
        }
        if (eq == std::string::npos) {
            PrintError("Syntax error\n");
            return;
        }
        std::string left = Trim(t.substr(0, eq));
        // The right side is a single word and the remainder is the command. Case counts in the
        // comparison.
        std::string right = FirstWord(t.substr(eq + 2), &rest);
        condition = left == right;
    }
    // The command goes through Execute again, so IFs can be chained and redirections belong to the
    // command, not to IF.
    if (condition != negate) Execute(rest, false);
}

void CommandInterpreter::Goto(const std::string& tail) {
    if (batches_.empty()) return;
    std::string label = FirstWord(tail);
    while (!label.empty() && label[0] == ':') label.erase(0, 1);
    Batch& batch = batches_.back();
    // Labels are looked up in the file as it is now. If it cannot be read, the lines already held
    // are searched.
    LoadBatch(batch);
    for (size_t i = 0; i < batch.lines.size(); ++i) {
        std::string line = TrimLeft(batch.lines[i]);
        if (line.empty() || line[0] != ':') continue;
        // Only the first word after the colon is the label, so a remark may follow it. Of two
        // equal labels the first wins.
        if (internal::EqualsNoCase(FirstWord(line.substr(1)), label)) {
            batch.line = i + 1;
            return;
        }
    }
    PrintError("Label not found\n");
    // A missing label ends this batch file only; a caller below it on the stack goes on.
    batches_.pop_back();
}

void CommandInterpreter::Set(const std::string& tail, const std::vector<Redirect>& redirects) {
    std::string t = TrimLeft(tail);
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        Output out(redirects);
        // An empty prefix matches every entry, so a plain SET lists them all and SET PA lists
        // those that begin with PA.
        std::string prefix = Upper(Trim(t));
        for (const std::string& e : Environment())
            if (Upper(e).compare(0, prefix.size(), prefix) == 0) out.Write(e + "\n");
        return;
    }
    std::string name = Trim(t.substr(0, eq));
    // Blanks around the name are dropped, but those in the value are kept as part of it.
    std::string value = t.substr(eq + 1);
    if (name.empty()) {
        PrintError("Syntax error\n");
        return;
    }
    // The name a variable already has, whatever its case; a new one in capitals.
    std::string key = Upper(name);
    bool known = false;
    for (const auto& [k, v] : variables_) {
        if (internal::EqualsNoCase(k, name)) {
            key = k;
            known = true;
            break;
        }
    }
    // If the environment has "Path", SET PATH=X stores under "Path", so that Environment replaces
    // that entry instead of adding a second one.
    for (char** e = environ; !known && e && *e; ++e) {
        const char* sep = std::strchr(*e, '=');
        if (sep && internal::EqualsNoCase(std::string(*e, size_t(sep - *e)), name)) {
            key = std::string(*e, size_t(sep - *e));
            known = true;
        }
    }
    // The entry stays, without a value, to hide a variable of the process environment; erasing it
    // would bring the old value back.
    if (value.empty()) variables_[key] = std::nullopt;
    else variables_[key] = value;
}

void CommandInterpreter::Cd(const std::string& tail, const std::vector<Redirect>& redirects) {
    std::string target = Unquote(Trim(tail));
    // "CD" and "CD D:" only report: 0 stands for the current drive and D becomes 4. Any other
    // target changes the directory.
    if (target.empty() || (target.size() == 2 && target[1] == ':')) {
        char dir[kMaxPath];
        int drive =
            target.empty() ? 0 : std::toupper(static_cast<unsigned char>(target[0])) - 'A' + 1;
        if (!GetCurDir(drive, dir, sizeof dir)) {
            PrintError("Invalid drive\n");
            return;
        }
        char letter = char('A' + (drive ? drive : GetDrive()) - 1);
        Output out(redirects);
        out.Write(std::string(1, letter) + ":\\" + dir + "\n");
        return;
    }
    if (!ChDir(target.c_str())) PrintError("Invalid directory\n");
}

void CommandInterpreter::Del(const std::string& tail) {
    std::vector<Token> t = Tokenize(tail);
    if (t.empty()) {
        PrintError("Required parameter missing\n");
        return;
    }
    const std::string& pattern = t[0].value;
    std::string dir, last;
    internal::SplitLast(pattern, dir, last);
    // The names are gathered before the first Remove, so that deleting does not disturb the search
    // in progress. They come without their directory, which is put back in front of each.
    std::vector<std::string> names;
    FindData data;
    for (bool more = FindFirst(pattern.c_str(), kAttrNormal, &data); more; more = FindNext(&data))
        names.push_back(data.name);
    if (names.empty()) {
        PrintError("File not found\n");
        return;
    }
    for (const std::string& name : names)
        if (!Remove((dir + name).c_str())) PrintError(("Access denied - " + name + "\n").c_str());
}

void CommandInterpreter::Copy(const std::string& tail, const std::vector<Redirect>& redirects) {
    std::vector<std::string> words;
    for (const Token& t : Tokenize(tail))
        if (t.value.empty() || t.value[0] != '/') words.push_back(t.value);  // /B /A /V /Y
    if (words.empty()) {
        PrintError("Required parameter missing\n");
        return;
    }
    std::string srcDir, srcLast;
    internal::SplitLast(words[0], srcDir, srcLast);
    std::vector<std::string> names;
    FindData data;
    // The full list is taken before any copy is made, so files created by the copying cannot turn
    // up in the search.
    for (bool more = FindFirst(words[0].c_str(), kAttrNormal, &data); more; more = FindNext(&data))
        names.push_back(data.name);
    if (names.empty()) {
        PrintError(("File not found - " + words[0] + "\n").c_str());
        return;
    }
    std::string target = words.size() > 1 ? words[1] : ".";
    std::string targetHost = ToHostPath(target.c_str());
    struct stat st;
    // A closing slash or backslash marks a directory even if none is there; the copies then fail
    // one by one instead of going into a file of that name.
    bool intoDirectory = !targetHost.empty() &&
                         (target.back() == '\\' || target.back() == '/' ||
                          (stat(targetHost.c_str(), &st) == 0 && S_ISDIR(st.st_mode)));
    if (!intoDirectory && names.size() > 1) {
        PrintError("Cannot copy several files into one\n");
        return;
    }
    int copied = 0;
    for (const std::string& name : names) {
        std::string from = srcDir + name;
        bool separator = target.back() == '\\' || target.back() == '/';
        std::string to = intoDirectory ? target + (separator ? "" : "\\") + name : target;
        // Compared as host paths, so different spellings of one file are caught. Opening it with
        // "wb" would empty the source before it was read.
        if (ToHostPath(from.c_str()) == ToHostPath(to.c_str())) {
            PrintError("File cannot be copied onto itself\n");
            continue;
        }
        std::FILE* in = Fopen(from.c_str(), "rb");
        // The target is opened only once the source is, so an unreadable source does not empty an
        // existing target.
        std::FILE* out = in ? Fopen(to.c_str(), "wb") : nullptr;
        bool ok = in && out;
        char buffer[65536];
        size_t n;
        while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            ok = std::fwrite(buffer, 1, n, out) == n;
        // fread returns 0 for an error as well as at the end, so the two are told apart here.
        if (in && std::ferror(in)) ok = false;
        // Closing writes out what is still buffered, so a full disk may show only now.
        if (out && std::fclose(out) != 0) ok = false;
        if (in) std::fclose(in);
        if (ok) ++copied;
        else PrintError(("Cannot copy " + name + "\n").c_str());
    }
    Output out(redirects);
    char line[64];
    std::snprintf(line, sizeof line, "%9d file(s) copied\n", copied);
    out.Write(line);
}

void CommandInterpreter::Ren(const std::string& tail) {
    std::vector<Token> t = Tokenize(tail);
    if (t.size() < 2) {
        PrintError("Required parameter missing\n");
        return;
    }
    std::string dir, last;
    internal::SplitLast(t[0].value, dir, last);
    const std::string& name = t[1].value;
    if (name.find_first_of("\\/:") != std::string::npos) {
        PrintError("Invalid parameter\n");
        return;
    }
    if (!Rename(t[0].value.c_str(), (dir + name).c_str()))
        PrintError("Duplicate file name or file not found\n");
}

void CommandInterpreter::Type(const std::string& tail, const std::vector<Redirect>& redirects) {
    std::vector<Token> t = Tokenize(tail);
    if (t.empty()) {
        PrintError("Required parameter missing\n");
        return;
    }
    std::FILE* in = Fopen(t[0].value.c_str(), "r");
    if (!in) {
        PrintError(("File not found - " + t[0].value + "\n").c_str());
        return;
    }
    // Made only after the source has opened, so a TYPE of a missing file leaves the redirection's
    // target untouched.
    Output out(redirects);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.Write(std::string(buffer, n));
    std::fclose(in);
}

void CommandInterpreter::Pause() {
    // With no one at a terminal there is nothing to wait for, so scripted runs go straight on.
    if (!isatty(STDIN_FILENO)) return;
    Print("Press any key to continue . . .");
    std::fflush(stdout);
    char c;
    // The whole line up to Enter is eaten, so that none of it is left to be read as the next
    // command. End of input or an error ends the wait too.
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
    Print("\n");
}

void CommandInterpreter::Cls() {
    internal::ScreenClear();
    // The escape codes that home the cursor and erase go only to a terminal; in redirected output
    // they would be stray bytes.
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\033[H\033[2J", stdout);
        std::fflush(stdout);
    }
}

}  // namespace dos
