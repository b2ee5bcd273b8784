// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <getopt.h>

namespace base
{

namespace
{

// getopt_long's codes: the table's rows from rowCode on, the built-in options below it.
constexpr int helpCode = 998;
constexpr int versionCode = 999;
constexpr int rowCode = 1000;
constexpr int operandCode = 1; // an operand, in order ("-" first in the option string)

// What one step of the reading found.
struct Found
{
    enum Kind
    {
        Taken,     // the option `code` with `value`
        Operand,   // `value`
        Unknown,   // `written`
        NoValue,   // the valued option `code` without its value
        FlagValue, // the flag `code` given "=VALUE"
    } kind;
    int code = 0;
    std::string written; // the option as written, up to any "="
    std::string value;
};

// getopt_long over the arguments, against the table's rows and the built-in options.
class Pass
{
  public:
    Pass(const std::vector<std::string>& args, const OptionTable& table)
    {
        words_.push_back("velorin");
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& w : words_)
            argv_.push_back(w.data());
        argv_.push_back(nullptr);
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            const std::string& name = table[i].name;
            if (name != "--help" && name != "--version" && name.rfind("--", 0) == 0)
                names_.push_back(
                    {name, table[i].valueName != nullptr, rowCode + static_cast<int>(i)});
        }
        names_.push_back({"--help", false, helpCode});
        names_.push_back({"--version", false, versionCode});
        for (const Name& n : names_)
            options_.push_back(
                {n.name.c_str() + 2, n.valued ? required_argument : no_argument, nullptr, n.code});
        options_.push_back({nullptr, 0, nullptr, 0});
    }
    // getopt_long holds pointers into the words and the names.
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Calls visit(found) for each option and operand in order, until it returns false.
    template <typename Visit> void run(Visit visit)
    {
        const Restart restart;
        const int argc = static_cast<int>(argv_.size() - 1);
        for (;;)
        {
            const int at = optind == 0 ? 1 : optind;
            const int c = getopt_long(argc, argv_.data(), "-:h", options_.data(), nullptr);
            if (c == -1)
                break;
            if (!visit(classify(c, at)))
                return;
        }
        for (int i = optind; i < argc; ++i)
            if (!visit(Found{Found::Operand, 0, {}, argv_[static_cast<std::size_t>(i)]}))
                return;
    }

  private:
    // getopt_long's state is global: each pass starts it over (optind 0: glibc forgets where it
    // was) and leaves it so, for a library that reads the real command line after us (the
    // terminal toolkit does) and must not go on in our words.
    struct Restart
    {
        Restart() : messages(opterr)
        {
            opterr = 0;
            optind = 0;
        }
        ~Restart()
        {
            optind = 0;
            opterr = messages;
            optarg = nullptr;
        }
        Restart(const Restart&) = delete;
        Restart& operator=(const Restart&) = delete;
        int messages;
    };

    struct Name
    {
        std::string name; // "--freq"
        bool valued;
        int code;
    };

    const Name* nameOf(int code) const
    {
        for (const Name& n : names_)
            if (n.code == code)
                return &n;
        return nullptr;
    }

    // What getopt_long's answer `c` for the argument at `at` means.
    Found classify(int c, int at) const
    {
        if (c == operandCode)
            return {Found::Operand, 0, {}, optarg};
        if (c == 'h')
            return {Found::Taken, helpCode, "-h", {}};
        const bool error = c == '?' || c == ':';
        const int code = error ? optopt : c;
        if (error && code != 0 && code < helpCode)
            return {Found::Unknown, 0, std::string("-") + static_cast<char>(code), {}};
        const std::string word = argv_[static_cast<std::size_t>(at)];
        const std::string written = word.substr(0, word.find('='));
        const Name* name = nameOf(code);
        // getopt_long takes an abbreviation; here names are written in full.
        if (name == nullptr || written != name->name)
            return {Found::Unknown, 0, written, {}};
        if (error)
            return {name->valued ? Found::NoValue : Found::FlagValue, code, written, {}};
        return {Found::Taken, code, written, optarg ? optarg : ""};
    }

    std::vector<std::string> words_;
    std::vector<char*> argv_;
    std::vector<Name> names_;
    std::vector<option> options_;
};

} // namespace

CommandLineRead readCommandLine(const std::vector<std::string>& args, const OptionTable& table,
                                std::size_t maxOperands)
{
    CommandLineRead r;
    Pass pass(args, table);
    // --help and --version first: they win over anything refused.
    pass.run(
        [&r](const Found& f)
        {
            r.help = f.kind == Found::Taken && f.code == helpCode;
            r.version = f.kind == Found::Taken && f.code == versionCode;
            return !r.help && !r.version;
        });
    if (r.help || r.version)
        return r;

    std::vector<int> seen;
    pass.run(
        [&](const Found& f)
        {
            const auto row = [&]() -> const Option&
            { return table[static_cast<std::size_t>(f.code - rowCode)]; };
            switch (f.kind)
            {
            case Found::Operand:
                if (r.operands.size() == maxOperands)
                    r.refusal = "unexpected argument '" + f.value + "'";
                else
                    r.operands.push_back(f.value);
                break;
            case Found::Unknown:
                r.refusal = "unknown option '" + f.written + "'";
                break;
            case Found::NoValue:
                r.refusal = "option '" + f.written + "' needs a value: " + row().valueName;
                break;
            case Found::FlagValue:
                r.refusal = "option '" + f.written + "' takes no value";
                break;
            case Found::Taken:
                if (std::find(seen.begin(), seen.end(), f.code) != seen.end())
                    r.refusal = "option '" + f.written + "' given more than once";
                else if (row().valueName != nullptr && f.value.empty())
                    r.refusal = "option '" + f.written + "' has an empty value";
                else
                {
                    seen.push_back(f.code);
                    const std::string why = row().take(f.value);
                    if (!why.empty())
                        r.refusal = f.written + ": " + why;
                }
                break;
            }
            return r.refusal.empty();
        });
    return r;
}

std::string usageError(const std::string& program, const std::string& refusal)
{
    return program + ": " + refusal + "\nTry '" + program + " --help' for more information.\n";
}

OptionTake setFlag(bool& field)
{
    return [&field](const std::string&)
    {
        field = true;
        return std::string();
    };
}

OptionTake setText(std::string& field)
{
    return [&field](const std::string& value)
    {
        field = value;
        return std::string();
    };
}

OptionTake acceptIf(std::function<bool(const std::string&)> accept)
{
    return [accept = std::move(accept)](const std::string& value)
    { return accept(value) ? std::string() : "invalid value '" + value + "'"; };
}

bool isPlainDecimal(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

bool optionNumber(const std::string& text, double& value)
{
    if (!isPlainDecimal(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool optionInteger(const std::string& text, long long low, long long high, long long& value)
{
    if (!isPlainDecimal(text) || text.find_first_of(".eE") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace base
