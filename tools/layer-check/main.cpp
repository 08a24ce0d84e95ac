// layer-check: holds the code to the layer order. Given the layers and what each may include, it
// reads every source of each layer folder and reports each #include of another layer's folder that
// the table does not allow, as "FILE:LINE: ...", then every include cycle between layer folders
// (whether the table allows its edges or not): for each layer on a cycle the shortest cycle through
// it, naming one include per step. Exit 0 when the tree keeps the order and has no cycle, 1 when it
// does not, 2 for a bad command line.
//
//   layer-check --root DIR LAYER=ALLOWED,ALLOWED... [LAYER=...]
//
// A layer is a folder, possibly a sub-folder (engine/core). A file or an included path belongs to
// the deepest layer whose folder holds it, and allowing a folder allows every layer below it too
// (allowing engine allows engine/core). The table comes from the build
// (cmake/RobocityLayers.cmake), so it is written once.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/program_version.hpp"

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  std::set<std::string> allowed;  // folders this layer may include, itself included
};

// An include of one layer by another: the first one met names the edge.
struct Edge {
  std::string where;  // FILE:LINE
};
using Graph = std::map<std::string, std::map<std::string, Edge>>;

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

// `folder` is `outer` or lies inside it.
bool Within(const std::string& folder, const std::string& outer) {
  return folder == outer ||
         (folder.size() > outer.size() && folder.compare(0, outer.size(), outer) == 0 &&
          folder[outer.size()] == '/');
}

// The deepest layer holding `path` (a path relative to the root), if any.
std::optional<std::string> LayerOf(const std::string& path, const std::vector<Layer>& layers) {
  std::optional<std::string> found;
  for (const Layer& layer : layers) {
    if (Within(path, layer.name) && (!found || layer.name.size() > found->size())) {
      found = layer.name;
    }
  }
  return found;
}

bool Allows(const Layer& layer, const std::string& target) {
  return std::any_of(layer.allowed.begin(), layer.allowed.end(),
                     [&](const std::string& folder) { return Within(target, folder); });
}

std::string Joined(const std::set<std::string>& names, const std::string& self) {
  std::string text;
  for (const std::string& name : names) {
    if (name == self) continue;
    text += (text.empty() ? "" : ", ") + name + "/";
  }
  return text.empty() ? "nothing outside " + self + "/" : text;
}

// Reports the includes in `file` that break the table and adds every include of another layer to
// `graph`. Returns the number of broken includes.
int CheckFile(const fs::path& root, const fs::path& file, const Layer& layer,
              const std::vector<Layer>& layers, Graph& graph) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_\-./]+)[">])");
  std::ifstream in(file);
  const std::string name = fs::relative(file, root).generic_string();
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", name.c_str());
    return 1;
  }
  int broken = 0;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string included = match[1].str();
    if (included.find('/') == std::string::npos) continue;  // a system or same-folder header
    const std::optional<std::string> target = LayerOf(included, layers);
    if (!target || *target == layer.name) continue;
    const std::string where = name + ":" + std::to_string(lineNumber);
    graph[layer.name].emplace(*target, Edge{where});
    if (Allows(layer, *target)) continue;
    ++broken;
    std::printf("%s: %s/ includes %s/ (%s/ may include %s)\n", where.c_str(), layer.name.c_str(),
                target->c_str(), layer.name.c_str(), Joined(layer.allowed, layer.name).c_str());
  }
  return broken;
}

// The shortest path of includes from `from` to `to`, both ends included; empty if there is none.
std::vector<std::string> ShortestPath(const Graph& graph, const std::string& from,
                                      const std::string& to) {
  std::map<std::string, std::string> cameFrom;
  std::deque<std::string> queue;
  for (const auto& [next, edge] : graph.count(from) ? graph.at(from) : Graph::mapped_type{}) {
    if (cameFrom.emplace(next, from).second) queue.push_back(next);
  }
  while (!queue.empty()) {
    const std::string node = queue.front();
    queue.pop_front();
    if (node == to) {
      std::vector<std::string> path = {to};
      for (std::string at = cameFrom.at(to); at != from; at = cameFrom.at(at)) path.push_back(at);
      path.push_back(from);
      std::reverse(path.begin(), path.end());
      return path;
    }
    if (graph.count(node) == 0) continue;
    for (const auto& [next, edge] : graph.at(node)) {
      if (cameFrom.emplace(next, node).second) queue.push_back(next);
    }
  }
  return {};
}

// Prints, for every layer that lies on an include cycle, the shortest cycle through it (each cycle
// once, starting from its first layer by name), and returns the number of cycles printed.
int ReportCycles(const Graph& graph) {
  std::set<std::vector<std::string>> cycles;
  for (const auto& [start, edges] : graph) {
    std::vector<std::string> cycle = ShortestPath(graph, start, start);
    if (cycle.empty()) continue;
    cycle.pop_back();
    std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
    cycles.insert(cycle);
  }
  for (const std::vector<std::string>& cycle : cycles) {
    std::string text;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      const std::string& next = cycle[(i + 1) % cycle.size()];
      text += cycle[i] + "/ (" + graph.at(cycle[i]).at(next).where + ") -> ";
    }
    std::printf("include cycle: %s%s/\n", text.c_str(), cycle.front().c_str());
  }
  return static_cast<int>(cycles.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "layer-check")) return 0;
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

  // Each source once, under the deepest layer holding it.
  std::map<fs::path, const Layer*> sources;
  for (const Layer& layer : layers) {
    const fs::path folder = root / layer.name;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string name = fs::relative(entry.path(), root).generic_string();
      if (LayerOf(name, layers) == layer.name) sources[entry.path()] = &layer;
    }
  }
  Graph graph;
  int broken = 0;
  for (const auto& [file, layer] : sources) broken += CheckFile(root, file, *layer, layers, graph);
  const int cycles = ReportCycles(graph);
  if (broken > 0) std::printf("layer-check: %d include(s) break the layer order\n", broken);
  if (cycles > 0) std::printf("layer-check: %d include cycle(s) between layer folders\n", cycles);
  if (broken > 0 || cycles > 0) return 1;
  std::printf("layer-check: %zu files keep the layer order, no include cycle\n", sources.size());
  return 0;
}
