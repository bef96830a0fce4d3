// Checks that every source file includes only from the folders its library
// may use, as the layer table says.
//
//   zor_layer_check <source root> <table file>
//
// The table is the part of the table file between the lines
// "<!-- layers -->" and "<!-- /layers -->": one row per folder, the folder
// in backticks in the first column and the folders it may include in
// backticks in the third; "everything" there lets it include any folder.
// A file belongs to the longest folder of the table its path starts with.
// Files in a folder's tests/, bench/ or fuzz/ may also include testing/, and
// only they may include from that same tests/ folder; no folder includes
// another folder's tests. Folders of the table that do not exist yet are
// no error. Exit 0 when every include is allowed, 1 when one is not (each
// named as "file:line: ..."), 2 when the table cannot be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string target;
    std::set<std::string> mayInclude;
    bool everything = false;
};

using Table = std::map<std::string, Layer>;

std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = row.find('|');
    while (start != std::string::npos) {
        const size_t end = row.find('|', start + 1);
        if (end == std::string::npos)
            break;
        cells.push_back(row.substr(start + 1, end - start - 1));
        start = end;
    }
    return cells;
}

std::vector<std::string> Quoted(const std::string& cell)
{
    std::vector<std::string> out;
    static const std::regex kQuoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kQuoted); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

std::optional<Table> ReadTable(const fs::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    Table table;
    bool inside = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<!-- layers -->") != std::string::npos) {
            inside = true;
            continue;
        }
        if (line.find("<!-- /layers -->") != std::string::npos)
            break;
        if (!inside || !line.starts_with("|"))
            continue;
        const auto cells = Cells(line);
        if (cells.size() < 3)
            continue;
        const auto folder = Quoted(cells[0]);
        if (folder.size() != 1 || !folder[0].ends_with("/"))
            continue;  // the header and its rule
        Layer layer;
        const auto targets = Quoted(cells[1]);
        layer.target = targets.empty() ? "" : targets[0];
        layer.everything = cells[2].find("everything") != std::string::npos;
        for (const auto& allowed : Quoted(cells[2]))
            layer.mayInclude.insert(allowed);
        table[folder[0]] = layer;
    }
    if (table.empty())
        return std::nullopt;
    return table;
}

// The longest folder of the table that path lies in; empty for none.
std::string OwnerOf(const Table& table, const std::string& path)
{
    std::string owner;
    for (const auto& [folder, layer] : table) {
        if (path.starts_with(folder) && folder.size() > owner.size())
            owner = folder;
    }
    return owner;
}

bool InTests(const std::string& owner, const std::string& path)
{
    const std::string rest = path.substr(owner.size());
    return rest.starts_with("tests/") || rest.starts_with("bench/") || rest.starts_with("fuzz/");
}

bool IsSource(const fs::path& path)
{
    static const std::set<std::string> kExtensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.contains(path.extension().string());
}

std::string Describe(const Table& table, const std::string& owner)
{
    const Layer& layer = table.at(owner);
    std::string text = owner + (layer.target.empty() ? "" : " (" + layer.target + ")") + " may include ";
    if (layer.mayInclude.empty())
        return text + "no other folder";
    std::string list;
    for (const auto& folder : layer.mayInclude)
        list += (list.empty() ? "" : ", ") + folder;
    return text + "only " + list;
}

// Every forbidden include of one file, printed; their number.
int CheckFile(const Table& table, const fs::path& root, const fs::path& file)
{
    const std::string path = fs::relative(file, root).generic_string();
    const std::string owner = OwnerOf(table, path);
    if (owner.empty()) {
        std::printf("%s:1: lies in no folder of the layer table\n", path.c_str());
        return 1;
    }
    const Layer& layer = table.at(owner);
    const bool fromTests = InTests(owner, path);

    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    int errors = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch match;
        if (line.find("include") == std::string::npos || !std::regex_search(line, match, kInclude))
            continue;
        const std::string included = match[1];
        std::string why;
        const std::string target = OwnerOf(table, included);
        if (target.empty()) {
            // Only a file beside the includer may be named without its folder.
            if (!fs::exists(file.parent_path() / included))
                why = "names no folder of the layer table";
        } else if (InTests(target, included)) {
            if (target != owner || !fromTests)
                why = "reaches into the tests of " + target + "; shared test support lives in testing/";
        } else if (target != owner && !layer.everything && !layer.mayInclude.contains(target) &&
                   !(fromTests && target == "testing/")) {
            why = "is from " + target + ", but " + Describe(table, owner);
        }
        if (!why.empty()) {
            std::printf("%s:%d: #include \"%s\" %s\n", path.c_str(), number, included.c_str(), why.c_str());
            ++errors;
        }
    }
    return errors;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source root> <table file>\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::canonical(argv[1]);
    const auto table = ReadTable(argv[2]);
    if (!table) {
        std::fprintf(stderr, "%s: no layer table between <!-- layers --> and <!-- /layers -->\n", argv[2]);
        return 2;
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& entry = it->path();
        if (it->is_directory()) {
            // Hidden folders, and build trees wherever they were put.
            const std::string name = entry.filename().string();
            if (name.starts_with(".") || fs::exists(entry / "CMakeCache.txt") || entry == root / "build")
                it.disable_recursion_pending();
        } else if (it->is_regular_file() && IsSource(entry)) {
            files.push_back(entry);
        }
    }
    std::sort(files.begin(), files.end());

    int errors = 0;
    for (const auto& file : files)
        errors += CheckFile(*table, root, file);
    if (errors) {
        std::printf("%d include(s) break the layer table of %s\n", errors, argv[2]);
        return 1;
    }
    std::printf("%zu files include only what their layer allows\n", files.size());
    return 0;
}
