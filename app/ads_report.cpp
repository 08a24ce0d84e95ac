/*
 * Turns traces of JSON lines into one report, held as JSON and as an HTML page, and prints or
 * writes it for the command line. RunAdsReport reads the arguments and calls BuildAdReport, which
 * goes through each trace once, adding ad events to counters shared by all traces while the end
 * time and timeline marks stay separate per run. The counters become JSON first; the page's tables
 * and bars and the console output then take their figures from that JSON, so they agree. Lines
 * must be in time order, because a fill is timed against the oldest request still waiting.
 */
#include "app/ads_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace app {
namespace {

using nlohmann::ordered_json;

// One row of the network table.
struct Counts {
  int requests = 0;
  int fills = 0;
  int failures = 0;
  int shows = 0;
  int closes = 0;
  int rewards = 0;
  // One entry per fill that found a request waiting, so this can hold fewer values than fills
  // counts.
  std::vector<double> fillSeconds;
};

// An ad event on a run's timeline.
struct Mark {
  double t;
  std::string network;
  std::string op;
};

struct Run {
  std::string trace;
  // The largest t on any line of the trace, not only on ad lines; it sets the length of the
  // timeline's axis.
  double end = 0.0;
  std::vector<Mark> marks;
};

// The value at fraction q of the sorted times (nearest rank).
double Quantile(std::vector<double> values, double q) {
  // A row without fills has no times and shows 0 for both the median and the 95th percentile.
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // With 4 times, q 0.5 gives rank 2, the second smallest, without averaging the middle two; q
  // 0.95 gives 3.8, rounded up to rank 4, the largest.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  // Ranks count from 1 and indices from 0. The lower bound matters for q 0, whose rank 0 would
  // otherwise wrap round when 1 is subtracted.
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Works character by character in a single pass, so the ampersand that starts a replacement is
// never itself replaced. Text that has already been escaped would be escaped twice.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Fixed-point text, so 2.36 with one decimal gives 2.4. Anything past 31 characters is cut by the
// buffer.
std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Returns string literals, so the pointer stays valid for the whole run. The grey fallback is only
// reached from the bar chart: the timeline skips networks it has no lane for before asking for a
// colour.
const char* ColourOf(const std::string& network) {
  if (network == "admob") return "#3b78d8";
  if (network == "audience") return "#6a4fc2";
  if (network == "unityads") return "#2d9d6a";
  return "#888888";
}

// Escapes every cell itself, so callers pass raw text. Each row must list its cells in the order
// of head, since nothing here matches them up.
std::string Table(const std::vector<std::string>& head,
                  const std::vector<std::vector<std::string>>& rows) {
  std::string html = "<table><tr>";
  for (const std::string& cell : head) html += "<th>" + Escaped(cell) + "</th>";
  html += "</tr>";
  for (const auto& row : rows) {
    html += "<tr>";
    for (const std::string& cell : row) html += "<td>" + Escaped(cell) + "</td>";
    html += "</tr>";
  }
  return html + "</table>\n";
}

// Requests and fills as paired bars per network and format.
std::string BarChart(const ordered_json& networks) {
  const int rows = static_cast<int>(networks.size());
  // Starts at 1 so that the scale below never divides by zero when no row has a request.
  int most = 1;
  for (const ordered_json& row : networks) most = std::max(most, row["requests"].get<int>());
  const int width = 640;
  const int rowHeight = 26;
  const int label = 170;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(rows * rowHeight + 30) +
                    "\" role=\"img\" aria-label=\"requests and fills per network and format\">\n";
  // The first row starts 10 pixels down; together with the 20 left for the legend under the last
  // row, that makes the 30 added to the height above.
  int y = 10;
  for (const ordered_json& row : networks) {
    const std::string name =
        row["network"].get<std::string>() + " " + row["format"].get<std::string>();
    // The 60 pixels held back leave room for the count to the right of the longest bar. That
    // leaves 410 pixels for bars: with most at 5, a request is 82 pixels wide and 3 fills draw
    // 246.
    const double scale = static_cast<double>(width - label - 60) / most;
    const int requests = row["requests"].get<int>();
    const int fills = row["fills"].get<int>();
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 15) + "\" font-size=\"12\">" + Escaped(name) +
           "</text>";
    svg += "<rect class=\"requests\" x=\"" + std::to_string(label) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + Number(requests * scale, 1) + "\" height=\"10\" fill=\"#c9c9c9\"/>";
    // Drawn 11 pixels lower, which leaves one pixel between the two bars of a pair and five before
    // the next row. Both bars use the same scale, so their lengths can be compared directly.
    svg += "<rect class=\"fills\" x=\"" + std::to_string(label) + "\" y=\"" +
           std::to_string(y + 11) + "\" width=\"" + Number(fills * scale, 1) +
           "\" height=\"10\" fill=\"" + ColourOf(row["network"]) + "\"/>";
    svg += "<text x=\"" + Number(label + requests * scale + 4, 1) + "\" y=\"" +
           std::to_string(y + 15) + "\" font-size=\"11\">" + std::to_string(fills) + "/" +
           std::to_string(requests) + "</text>\n";
    y += rowHeight;
  }
  svg += "<text x=\"" + std::to_string(label) + "\" y=\"" + std::to_string(y + 12) +
         "\" font-size=\"11\">grey: requests, colour: fills</text></svg>\n";
  return svg;
}

// Each run's ad events along its time: requests as ticks, fills as dots, shows as bars.
std::string Timeline(const Run& run) {
  const int width = 640;
  const std::vector<std::string> lanes = {"admob", "audience", "unityads"};
  const int laneHeight = 24;
  // At least one second, so a trace whose times are all zero does not divide by zero when marks
  // are placed.
  const double span = std::max(run.end, 1.0);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(width + 90) + "\" height=\"" +
                    std::to_string(lanes.size() * laneHeight + 24) +
                    "\" role=\"img\" aria-label=\"timeline of the run's ads\">\n";
  for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
    const int y = static_cast<int>(lane) * laneHeight + 4;
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 14) + "\" font-size=\"12\">" + lanes[lane] +
           "</text><line x1=\"80\" x2=\"" + std::to_string(80 + width) + "\" y1=\"" +
           std::to_string(y + 10) + "\" y2=\"" + std::to_string(y + 10) +
           "\" stroke=\"#e0e0e0\"/>\n";
  }
  for (const Mark& mark : run.marks) {
    // The lane's index is its distance from the start of lanes; a network that is not listed gives
    // lanes.size() and is left out of the drawing, though it still has its row in the tables.
    const auto lane = std::find(lanes.begin(), lanes.end(), mark.network) - lanes.begin();
    if (lane == static_cast<long>(lanes.size())) continue;
    const int y = static_cast<int>(lane) * laneHeight + 4;
    // The axis begins 80 pixels in, after the lane names. In a run of 30 s, a mark at 15 s lands
    // at 80 + 0.5 * 640 = 400.
    const std::string x = Number(80 + mark.t / span * width, 1);
    const char* colour = ColourOf(mark.network);
    if (mark.op == "request") {
      svg += "<line class=\"request\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" +
             std::to_string(y + 4) + "\" y2=\"" + std::to_string(y + 16) +
             "\" stroke=\"#9a9a9a\"/>";
    } else if (mark.op == "fill") {
      svg += "<circle class=\"fill\" cx=\"" + x + "\" cy=\"" + std::to_string(y + 10) +
             "\" r=\"3\" fill=\"" + colour + "\"/>";
    } else if (mark.op == "show") {
      svg += "<rect class=\"show\" x=\"" + x + "\" y=\"" + std::to_string(y) +
             "\" width=\"3\" height=\"20\" fill=\"" + colour + "\"/>";
    }
  }
  svg += "\n<text x=\"80\" y=\"" + std::to_string(lanes.size() * laneHeight + 20) +
         "\" font-size=\"11\">0 s</text><text x=\"" + std::to_string(40 + width) + "\" y=\"" +
         std::to_string(lanes.size() * laneHeight + 20) + "\" font-size=\"11\">" +
         Number(run.end, 0) + " s</text></svg>\n";
  return svg;
}

// Reads the report through a const reference, where operator[] cannot add a missing key and must
// not be given one. BuildAdReport therefore has to set each key used here, even when its list is
// empty.
std::string Html(const ordered_json& report, const std::vector<Run>& runs) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Ad report</title><style>"
      "body{font-family:sans-serif;margin:2em;color:#222}"
      "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
      "th,td{border:1px solid #ccc;padding:3px 8px;text-align:right}"
      "th:first-child,td:first-child,th:nth-child(2),td:nth-child(2){text-align:left}"
      "</style></head><body>\n<h1>Ad report</h1>\n<p>";
  for (const Run& run : runs) html += Escaped(run.trace) + " (" + Number(run.end, 0) + " s) ";
  html += "</p>\n<h2>Networks</h2>\n";
  std::vector<std::vector<std::string>> rows;
  for (const ordered_json& row : report["networks"]) {
    // The cells follow the order of the headings passed to Table below; a new column has to be
    // added in both places. The style above aligns the first two columns left as names and the
    // rest right as numbers.
    rows.push_back(
        {row["format"], row["network"], std::to_string(row["requests"].get<int>()),
         std::to_string(row["fills"].get<int>()), std::to_string(row["failures"].get<int>()),
         Number(row["fill_rate"].get<double>() * 100.0, 1) + "%",
         std::to_string(row["shows"].get<int>()), std::to_string(row["closes"].get<int>()),
         std::to_string(row["rewards"].get<int>()),
         Number(row["fill_seconds_median"].get<double>(), 2),
         Number(row["fill_seconds_p95"].get<double>(), 2)});
  }
  html += Table({"format", "network", "requests", "fills", "failures", "fill rate", "shows",
                 "closes", "rewards", "fill median s", "fill p95 s"},
                rows);
  html += BarChart(report["networks"]);
  html += "<h2>House fallbacks and pacing</h2>\n";
  // The vector is reused for the second table, so the network rows have to go first.
  rows.clear();
  for (const auto& [name, count] : report["house_fallback"].items()) {
    rows.push_back({"house fallback", name, std::to_string(count.get<int>())});
  }
  for (const auto& [placement, count] : report["pacing_refusals"].items()) {
    rows.push_back({"pacing refusal", placement, std::to_string(count.get<int>())});
  }
  html += Table({"what", "placement or outcome", "count"}, rows);
  html += "<h2>Timeline</h2>\n";
  for (const Run& run : runs) html += "<h3>" + Escaped(run.trace) + "</h3>\n" + Timeline(run);
  return html + "</body></html>\n";
}

}  // namespace

AdReport BuildAdReport(const std::vector<std::string>& traces) {
  // Being sorted by this pair, the rows come out grouped by format and then by network, whatever
  // order the events had in the traces.
  std::map<std::pair<std::string, std::string>, Counts> counts;  // (format, network)
  // Seeded with zeros so that the three outcomes are reported even when none of them occurred.
  std::map<std::string, int> house = {{"rounds", 0}, {"gif", 0}, {"picture", 0}};
  std::map<std::string, int> pacing;
  std::vector<Run> runs;
  for (const std::string& trace : traces) {
    std::ifstream in(trace);
    if (!in) throw std::runtime_error(trace + ": cannot be read");
    Run run{trace, 0.0, {}};
    // Requests waiting for their answer, per network, format and unit.
    std::map<std::string, std::deque<double>> waiting;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      // Counted before the empty-line check, so the number in an error message is the line's real
      // position in the file.
      ++number;
      if (line.empty()) continue;
      // The false argument turns off exceptions: bad text gives a discarded value instead, and the
      // test below can name the trace and the line.
      const ordered_json entry = ordered_json::parse(line, nullptr, false);
      if (entry.is_discarded() || !entry.is_object()) {
        throw std::runtime_error(trace + ":" + std::to_string(number) + ": not a JSON object");
      }
      const double t = entry.value("t", 0.0);
      run.end = std::max(run.end, t);
      const std::string event = entry.value("event", "");
      if (event == "ad") {
        const std::string network = entry.value("network", "");
        const std::string format = entry.value("format", "");
        const std::string op = entry.value("op", "");
        const std::string key = network + "|" + format + "|" + entry.value("unit", "");
        // Creates the row on first sight, whatever the op is, so a network seen only with a
        // destroy appears with zeros. That is why the fill rate below checks for zero requests.
        Counts& row = counts[{format, network}];
        if (op == "request") {
          ++row.requests;
          waiting[key].push_back(t);
        } else if (op == "fill" || op == "failure") {
          ++(op == "fill" ? row.fills : row.failures);
          auto& queue = waiting[key];
          // Requests at 2 s and 5 s followed by a fill at 6 s record 4 s and leave the 5 s request
          // waiting. A failure also takes the oldest request but records no time. With nothing
          // waiting, the answer is counted but not timed.
          if (!queue.empty()) {
            if (op == "fill") row.fillSeconds.push_back(t - queue.front());
            queue.pop_front();
          }
        } else if (op == "destroy" || op == "dispose") {
          // An ad given up before its answer came: its request is answered by nothing.
          waiting[key].clear();
        } else if (op == "show") {
          ++row.shows;
        } else if (op == "close") {
          ++row.closes;
        } else if (op == "reward") {
          ++row.rewards;
        }
        if (op == "request" || op == "fill" || op == "show") run.marks.push_back({t, network, op});
      } else if (event == "analytics") {
        const std::string name = entry.value("name", "");
        // These names are compared in full, case and spaces included, so a changed event name
        // would silently stop being counted.
        if (name == "ADShow Not AT ALL") ++house["rounds"];
        if (name == "ADShow Gif") ++house["gif"];
        if (name == "ADShow fullscreen") ++house["picture"];
      } else if (entry.value("level", "") == "log") {
        constexpr std::string_view kPacing = "Ad pacing: ";
        const std::string text = entry.value("text", "");
        if (text.starts_with(kPacing)) {
          // The placement is the word after the prefix: in "Ad pacing: menu held" the search from
          // 11 finds the space at 15 and the word is 4 characters long. Without a space, the
          // length runs past the end and substr takes the rest.
          const std::size_t end = text.find(' ', kPacing.size());
          ++pacing[text.substr(kPacing.size(), end - kPacing.size())];
        }
      }
    }
    runs.push_back(std::move(run));
  }
  ordered_json report;
  report["traces"] = traces;
  // Set explicitly so that traces without ads give an empty array in the JSON rather than null;
  // the pacing object below is set for the same reason.
  report["networks"] = ordered_json::array();
  for (const auto& [key, row] : counts) {
    report["networks"].push_back(
        {{"format", key.first},
         {"network", key.second},
         {"requests", row.requests},
         {"fills", row.fills},
         {"failures", row.failures},
         {"fill_rate", row.requests > 0 ? static_cast<double>(row.fills) / row.requests : 0.0},
         {"shows", row.shows},
         {"closes", row.closes},
         {"rewards", row.rewards},
         {"fill_seconds_median", Quantile(row.fillSeconds, 0.5)},
         {"fill_seconds_p95", Quantile(row.fillSeconds, 0.95)}});
  }
  report["house_fallback"] = {
      {"rounds", house["rounds"]}, {"gif", house["gif"]}, {"picture", house["picture"]}};
  report["pacing_refusals"] = ordered_json::object();
  for (const auto& [placement, count] : pacing) report["pacing_refusals"][placement] = count;
  return {report, Html(report, runs)};
}

int RunAdsReport(const std::vector<std::string>& args) {
  std::vector<std::string> traces;
  std::optional<std::string> htmlFile;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--html") {
      if (i + 1 == args.size()) {
        std::cerr << "robocity ads report: --html needs a file\n";
        return 2;
      }
      // Takes the next word whatever it looks like, and steps over it so that it is not read as a
      // trace.
      htmlFile = args[++i];
    } else if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::cout << "usage: robocity ads report TRACE... [--html FILE] [--json]\n";
      return 0;
    } else if (args[i].starts_with("-")) {
      // The form --html=FILE also ends here, as only the separate word is accepted. The message
      // shows just the part before the equals sign.
      std::cerr << "robocity ads report: unexpected argument \""
                << args[i].substr(0, args[i].find('=')) << "\"\n";
      return 2;
    } else {
      traces.push_back(args[i]);
    }
  }
  if (traces.empty()) {
    std::cerr << "robocity ads report: expected one or more traces\n"
                 "usage: robocity ads report TRACE... [--html FILE] [--json]\n";
    return 2;
  }
  AdReport report;
  try {
    report = BuildAdReport(traces);
  } catch (const std::exception& error) {
    std::cerr << "robocity ads report: " << error.what() << "\n";
    return 2;
  }
  // Comes before any printing, so --html combines with either output form, and a file that cannot
  // be opened ends the command without printing tables.
  if (htmlFile) {
    std::ofstream out(*htmlFile, std::ios::binary | std::ios::trunc);
    out << report.html;
    if (!out) {
      std::cerr << "robocity ads report: " << *htmlFile << ": cannot be written\n";
      return 2;
    }
  }
  if (json) {
    std::cout << report.json.dump(2) << "\n";
    return 0;
  }
  std::printf("%-13s %-9s %8s %6s %8s %6s %6s %6s %7s %8s %8s\n", "format", "network", "requests",
              "fills", "failures", "rate", "shows", "closes", "rewards", "median s", "p95 s");
  for (const ordered_json& row : report.json["networks"]) {
    // The widths match those of the heading line; the rate takes five characters plus the percent
    // sign to fill its six.
    std::printf("%-13s %-9s %8d %6d %8d %5.1f%% %6d %6d %7d %8.2f %8.2f\n",
                row["format"].get<std::string>().c_str(), row["network"].get<std::string>().c_str(),
                row["requests"].get<int>(), row["fills"].get<int>(), row["failures"].get<int>(),
                row["fill_rate"].get<double>() * 100.0, row["shows"].get<int>(),
                row["closes"].get<int>(), row["rewards"].get<int>(),
                row["fill_seconds_median"].get<double>(), row["fill_seconds_p95"].get<double>());
  }
  const ordered_json& house = report.json["house_fallback"];
  std::printf("house fallback: %d rounds, %d GIF, %d picture\n", house["rounds"].get<int>(),
              house["gif"].get<int>(), house["picture"].get<int>());
  for (const auto& [placement, count] : report.json["pacing_refusals"].items()) {
    std::printf("pacing refusals %s: %d\n", placement.c_str(), count.get<int>());
  }
  return 0;
}

}  // namespace app
