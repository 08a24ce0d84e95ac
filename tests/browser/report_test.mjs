// `robocity ads report` on a recorded half-hour session: a 30-minute headless run from the menus
// into free mode (with its commercial breaks) is recorded as a trace, the report's counts per
// network and format are checked against the trace's own ad journal, and its HTML page is opened
// in headless Chromium, where its tables and charts must draw (non-empty boxes, no script, no
// request for any other file).
//
// Usage: node report_test.mjs BUILD_DIR SOURCE_DIR
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {headlessChromium} from "./headless_chromium.mjs";

const [build, source] = process.argv.slice(2);
if (!build || !source) fail("usage: node report_test.mjs BUILD_DIR SOURCE_DIR");
const launchChromium = await headlessChromium(fail);
const robocity = path.join(build, "app", "robocity");

function fail(message) {
  console.error("report browser test: " + message);
  process.exit(1);
}

function run(args) {
  const result = spawnSync(robocity, args, {encoding: "utf8", maxBuffer: 64 << 20});
  if (result.status !== 0) fail(`robocity ${args.join(" ")} exited ${result.status}:\n${result.stdout}${result.stderr}`);
  return result.stdout;
}


const work = fs.mkdtempSync(path.join(os.tmpdir(), "ads_report_browser_"));
let browser;
try {
  // The recorded session: 30 minutes of game time from a fresh data folder.
  const trace = path.join(work, "session.jsonl");
  run(["--headless", "--seconds", "1800", "--data-dir", path.join(work, "data"), "--script",
       path.join(source, "assets", "scenarios", "free_mode_break.json"), "--trace", trace]);

  // What the journal says, per network and format.
  const expected = new Map();
  let adLines = 0;
  for (const line of fs.readFileSync(trace, "utf8").split("\n")) {
    if (!line) continue;
    const entry = JSON.parse(line);
    if (entry.event !== "ad") continue;
    ++adLines;
    const key = `${entry.network}/${entry.format}`;
    const row = expected.get(key) || {requests: 0, fills: 0, failures: 0, shows: 0, closes: 0, rewards: 0};
    const field = {request: "requests", fill: "fills", failure: "failures", show: "shows",
                   close: "closes", reward: "rewards"}[entry.op];
    if (field) ++row[field];
    expected.set(key, row);
  }
  if (adLines < 10) fail(`the session journalled only ${adLines} ad events`);

  const html = path.join(work, "report.html");
  const report = JSON.parse(run(["ads", "report", trace, "--json", "--html", html]));
  const seen = new Set();
  for (const row of report.networks) {
    const key = `${row.network}/${row.format}`;
    const want = expected.get(key);
    if (!want) fail(`the report has ${key}, which the journal never names`);
    for (const field of Object.keys(want)) {
      if (row[field] !== want[field]) fail(`${key} ${field}: report ${row[field]}, journal ${want[field]}`);
    }
    if (row.requests > 0 && Math.abs(row.fill_rate - row.fills / row.requests) > 1e-9) {
      fail(`${key} fill rate ${row.fill_rate} is not fills / requests`);
    }
    seen.add(key);
  }
  for (const key of expected.keys()) {
    if (!seen.has(key)) fail(`the journal names ${key}, which the report leaves out`);
  }

  // The page, as an operator opens it from the disk.
  const text = fs.readFileSync(html, "utf8");
  if (/<script/i.test(text)) fail("the report page holds a script");
  browser = await launchChromium(path.join(work, "profile"));
  const page = browser.pages()[0] || (await browser.newPage());
  const fetched = [];
  page.on("request", (request) => {
    if (!request.url().startsWith("file://" + html)) fetched.push(request.url());
  });
  await page.goto("file://" + html);
  const drawn = await page.evaluate(() => {
    const boxes = (selector) => [...document.querySelectorAll(selector)].map((e) => {
      const r = e.getBoundingClientRect();
      return {w: r.width, h: r.height};
    });
    return {svgs: boxes("svg"), shapes: boxes("svg rect, svg line, svg circle, svg path"),
            tables: boxes("table"), rows: document.querySelectorAll("table tr").length};
  });
  if (fetched.length) fail(`the page asked for other files: ${fetched.join(", ")}`);
  if (drawn.svgs.length < 2 || drawn.svgs.some((b) => b.w <= 0 || b.h <= 0)) {
    fail(`the charts do not draw: ${JSON.stringify(drawn.svgs)}`);
  }
  if (drawn.shapes.filter((b) => b.w > 0 || b.h > 0).length < report.networks.length) {
    fail(`the charts draw ${drawn.shapes.length} shapes for ${report.networks.length} rows`);
  }
  if (drawn.tables.length < 1 || drawn.rows < report.networks.length + 1) {
    fail(`the tables show ${drawn.rows} rows for ${report.networks.length} networks and formats`);
  }
  console.log(`report checked: ${adLines} ad events, ${report.networks.length} rows, ` +
              `${drawn.svgs.length} charts with ${drawn.shapes.length} shapes`);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  if (browser) await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}
