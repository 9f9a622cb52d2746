// Makes the library's public entry points from the routines that include/kalvot.h declares:
//
//   src/kernel/internal_symbols.h  included first by every source of the library: each public
//                                  routine is defined and called inside the library under a
//                                  hidden symbol of its own, kalvot_internal_<name>
//   src/control/public_entries.cpp the public symbols: each calls its routine inside the guard of
//                                  control/entry_guard.h, so that no C++ exception leaves it
//
// A routine that returns a value needs its failure value in the table (failure_values.txt);
// the routines declared after the header's comment "Widget toolkit." report their failure as
// the toolkit reports a lack of memory, the others as a plotting routine does (warning 53).
//
// public_entries HEADER TABLE SYMBOLS ENTRIES          writes SYMBOLS and ENTRIES
// public_entries --check HEADER TABLE SYMBOLS ENTRIES  fails when they are not what it would write
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parameter {
    std::string declaration; // as declared, blanks collapsed
    std::string name;
};

struct Routine {
    std::string result; // the return type, "void" for none
    std::string name;
    std::vector<Parameter> parameters;
    bool toolkit = false;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "public_entries: " << message << "\n";
    std::exit(1);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Blanks (newlines included) collapsed to one, none at either end, none after '(' or '*'
// before an identifier's end or before ')' and ','.
std::string collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        if ((c == ')' || c == ',') && !out.empty() && out.back() == ' ') out.pop_back();
        if (!out.empty() && out.back() == ' ' && out.size() >= 2 && out[out.size() - 2] == '(')
            out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Comments and preprocessor lines become blanks, so that offsets stay those of the header.
std::string withoutComments(const std::string& header) {
    std::string text = header;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) fail("unterminated comment in the header");
            for (size_t k = i; k < end + 2; ++k)
                if (text[k] != '\n') text[k] = ' ';
            i = end + 1;
        } else if (text[i] == '#' && (i == 0 || text[i - 1] == '\n')) {
            for (; i < text.size() && text[i] != '\n'; ++i) text[i] = ' ';
        }
    }
    return text;
}

// The parameters between the declaration's outer parentheses, split at the commas outside
// inner ones; each one's name is its last identifier, or the one after "(*" of a routine's
// address.
std::vector<Parameter> parametersOf(const std::string& list, const std::string& routine) {
    std::vector<Parameter> parameters;
    std::string trimmed = collapsed(list);
    if (trimmed == "void" || trimmed.empty()) return parameters;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= trimmed.size(); ++i) {
        char c = i < trimmed.size() ? trimmed[i] : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != ',' || depth != 0) continue;
        Parameter p;
        p.declaration = collapsed(trimmed.substr(start, i - start));
        start = i + 1;
        size_t pointer = p.declaration.find("(*");
        size_t end;
        if (pointer != std::string::npos) {
            size_t first = pointer + 2;
            end = first;
            while (end < p.declaration.size() && isIdentifierChar(p.declaration[end])) ++end;
            p.name = p.declaration.substr(first, end - first);
        } else {
            end = p.declaration.size();
            size_t first = end;
            while (first > 0 && isIdentifierChar(p.declaration[first - 1])) --first;
            p.name = p.declaration.substr(first, end - first);
        }
        if (p.name.empty() || p.declaration == "..." ||
            std::isdigit(static_cast<unsigned char>(p.name[0])) != 0)
            fail(routine + ": a parameter without a name: " + p.declaration);
        parameters.push_back(p);
    }
    return parameters;
}

std::vector<Routine> routinesOf(const std::string& header) {
    const size_t toolkitStart = header.find("/* Widget toolkit.");
    if (toolkitStart == std::string::npos) fail("the header has no comment \"Widget toolkit.\"");
    const std::string text = withoutComments(header);
    const size_t begin = text.find("extern \"C\" {");
    if (begin == std::string::npos) fail("the header has no extern \"C\" block");
    std::vector<Routine> routines;
    size_t start = begin + std::strlen("extern \"C\" {");
    for (size_t semicolon; (semicolon = text.find(';', start)) != std::string::npos;
         start = semicolon + 1) {
        const std::string declaration = text.substr(start, semicolon - start);
        const size_t open = declaration.find('(');
        if (open == std::string::npos) continue;
        const size_t close = declaration.rfind(')');
        size_t nameEnd = open;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(declaration[nameEnd - 1])))
            --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > 0 && isIdentifierChar(declaration[nameStart - 1])) --nameStart;
        Routine r;
        r.name = declaration.substr(nameStart, nameEnd - nameStart);
        r.result = collapsed(declaration.substr(0, nameStart));
        if (r.name.empty() || r.result.empty()) fail("not understood: " + collapsed(declaration));
        r.parameters = parametersOf(declaration.substr(open + 1, close - open - 1), r.name);
        // Where the routine's name stands: the text before it reaches back past the comment.
        r.toolkit = start + nameStart > toolkitStart;
        routines.push_back(r);
    }
    if (routines.size() < 100) fail("only " + std::to_string(routines.size()) + " routines found");
    return routines;
}

// name -> failure value, from lines "name value" ('#' starts a comment).
std::map<std::string, std::string> failureValuesOf(const std::string& table) {
    std::map<std::string, std::string> values;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, value, extra;
        if (!(fields >> name)) continue;
        if (!(fields >> value) || (fields >> extra)) fail("not a line \"name value\": " + line);
        if (!values.emplace(name, value).second) fail(name + " twice in the table");
    }
    return values;
}

std::string parameterList(const Routine& r) {
    if (r.parameters.empty()) return "void";
    std::string list;
    for (const Parameter& p : r.parameters) list += (list.empty() ? "" : ", ") + p.declaration;
    return list;
}

std::string argumentList(const Routine& r) {
    std::string list;
    for (const Parameter& p : r.parameters) list += (list.empty() ? "" : ", ") + p.name;
    return list;
}

std::string declaration(const Routine& r, const std::string& name) {
    return r.result + " " + name + "(" + parameterList(r) + ")";
}

const char* const generatedNote = "// Generated by tools/public_entries from include/kalvot.h";

std::string symbolsHeader(const std::vector<Routine>& routines) {
    std::ostringstream out;
    out << generatedNote << "; do not edit.\n"
        << "//\n"
        << "// Included before anything else by every source of the library's folders: each "
           "routine of\n"
        << "// the public header is defined and called inside the library under a hidden "
           "symbol,\n"
        << "// kalvot_internal_<name>. The public symbol of each is its entry point in\n"
        << "// control/public_entries.cpp, which calls it inside the guard that keeps C++ "
           "exceptions\n"
        << "// from the caller.\n"
        << "// clang-format off\n"
        << "#pragma once\n"
        << "#if defined(__cplusplus) && !defined(KALVOT_PUBLIC_ENTRIES)\n"
        << "#define KALVOT_INTERNAL(name) \\\n"
        << "    __asm__(\"kalvot_internal_\" #name) __attribute__((visibility(\"hidden\")))\n"
        << "extern \"C\" {\n";
    for (const Routine& r : routines)
        out << declaration(r, r.name) << " KALVOT_INTERNAL(" << r.name << ");\n";
    out << "}\n"
        << "#undef KALVOT_INTERNAL\n"
        << "#endif\n";
    return out.str();
}

std::string entriesSource(const std::vector<Routine>& routines,
                          const std::map<std::string, std::string>& failures) {
    std::ostringstream out;
    out << generatedNote << "\n"
        << "// and tools/public_entries/failure_values.txt; do not edit.\n"
        << "//\n"
        << "// The public routines: each calls the library's routine of its name (the symbol\n"
        << "// kalvot_internal_<name>, kernel/internal_symbols.h) inside the guard, which turns "
           "a C++\n"
        << "// exception into the routine's report of no memory and its failure value.\n"
        << "// clang-format off\n"
        << "#include \"control/entry_guard.h\"\n"
        << "#include \"kalvot.h\"\n"
        << "\n"
        << "extern \"C\" {\n\n";
    for (const Routine& r : routines) out << declaration(r, "kalvot_internal_" + r.name) << ";\n";
    out << "\n";
    for (const Routine& r : routines) {
        const char* reporter =
            r.toolkit ? "kalvot::Reporter::Toolkit" : "kalvot::Reporter::Plotting";
        const std::string call = "kalvot_internal_" + r.name + "(" + argumentList(r) + ")";
        out << declaration(r, r.name) << " {\n";
        if (r.result == "void") {
            out << "    kalvot::guarded(" << reporter << ", \"" << r.name << "\", [&] { " << call
                << "; });\n";
        } else {
            out << "    return kalvot::guarded<" << r.result << ">(" << reporter << ", \"" << r.name
                << "\", " << failures.at(r.name) << ", [&] { return " << call << "; });\n";
        }
        out << "}\n";
    }
    out << "\n} // extern \"C\"\n";
    return out.str();
}

bool sameAsFile(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream existing;
    existing << in.rdbuf();
    return existing.str() == text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    int first = check ? 2 : 1;
    if (argc != first + 4) {
        std::cerr << "usage: public_entries [--check] HEADER TABLE SYMBOLS ENTRIES\n";
        return 2;
    }
    const std::vector<Routine> routines = routinesOf(readFile(argv[first]));
    std::map<std::string, std::string> failures = failureValuesOf(readFile(argv[first + 1]));
    std::map<std::string, bool> declared;
    for (const Routine& r : routines) {
        if (declared.count(r.name) != 0) fail(r.name + " declared twice");
        declared[r.name] = true;
        bool listed = failures.count(r.name) != 0;
        if (r.result != "void" && !listed)
            fail(r.name + " returns a value: give its failure value");
        if (r.result == "void" && listed) fail(r.name + " returns nothing: no failure value");
    }
    for (const auto& entry : failures)
        if (declared.count(entry.first) == 0) fail(entry.first + " is not declared in the header");

    const std::string symbols = symbolsHeader(routines);
    const std::string entries = entriesSource(routines, failures);
    if (check) {
        bool same = sameAsFile(argv[first + 2], symbols) && sameAsFile(argv[first + 3], entries);
        if (!same)
            std::cerr << "public_entries: " << argv[first + 2] << " or " << argv[first + 3]
                      << " is not what include/kalvot.h and the table make: build the target "
                         "update_public_entries\n";
        return same ? 0 : 1;
    }
    writeFile(argv[first + 2], symbols);
    writeFile(argv[first + 3], entries);
    return 0;
}
