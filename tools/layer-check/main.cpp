// layer-check: holds the code to the layer order. Given the layers and what each may include, it
// reads every source of each layer folder and reports each #include of another layer's folder that
// the table does not allow, as "FILE:LINE: ...". Exit 0 when the tree keeps the order, 1 when an
// include breaks it, 2 for a bad command line.
//
//   layer-check --root DIR LAYER=ALLOWED,ALLOWED... [LAYER=...]
//
// The table comes from the build (cmake/RobocityLayers.cmake), so it is written once.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  std::set<std::string> allowed;  // folders this layer may include, itself included
};

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(by, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".cpp", ".hpp", ".h", ".cc", ".inc", ".in"};
  return kExtensions.count(path.extension().string()) != 0;
}

std::string Joined(const std::set<std::string>& names, const std::string& self) {
  std::string text;
  for (const std::string& name : names) {
    if (name == self) continue;
    text += (text.empty() ? "" : ", ") + name + "/";
  }
  return text.empty() ? "nothing outside " + self + "/" : text;
}

// Returns the number of includes in `file` that break the table.
int CheckFile(const fs::path& root, const fs::path& file, const Layer& layer,
              const std::set<std::string>& layerNames) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_\-]+)/)");
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
    return 1;
  }
  int broken = 0;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string folder = match[1].str();
    if (layerNames.count(folder) == 0 || layer.allowed.count(folder) != 0) continue;
    ++broken;
    std::printf("%s:%d: %s/ includes %s/ (%s/ may include %s)\n",
                fs::relative(file, root).string().c_str(), lineNumber, layer.name.c_str(),
                folder.c_str(), layer.name.c_str(), Joined(layer.allowed, layer.name).c_str());
  }
  return broken;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root;
  std::vector<Layer> layers;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
      continue;
    }
    std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "layer-check: expected LAYER=ALLOWED,... or --root DIR, got \"%s\"\n",
                   arg.c_str());
      return 2;
    }
    Layer layer{arg.substr(0, eq), {}};
    for (const std::string& name : Split(arg.substr(eq + 1), ',')) layer.allowed.insert(name);
    layer.allowed.insert(layer.name);
    layers.push_back(std::move(layer));
  }
  if (root.empty() || layers.empty()) {
    std::fprintf(stderr, "usage: layer-check --root DIR LAYER=ALLOWED,ALLOWED... [...]\n");
    return 2;
  }
  if (!fs::is_directory(root)) {
    std::fprintf(stderr, "layer-check: %s is not a folder\n", root.string().c_str());
    return 2;
  }
  std::set<std::string> layerNames;
  for (const Layer& layer : layers) layerNames.insert(layer.name);

  int broken = 0;
  int files = 0;
  for (const Layer& layer : layers) {
    const fs::path folder = root / layer.name;
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && IsSource(entry.path())) sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    for (const fs::path& file : sources) {
      ++files;
      broken += CheckFile(root, file, layer, layerNames);
    }
  }
  if (broken > 0) {
    std::printf("layer-check: %d include(s) break the layer order\n", broken);
    return 1;
  }
  std::printf("layer-check: %d files keep the layer order\n", files);
  return 0;
}
