#include "tools/orvcfg/console_page.hpp"

namespace orvcfg {

const std::string& ConsolePage() {
  static const std::string kPage = R"PAGE(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>orvcfg console</title>
<style>
body{font-family:sans-serif;margin:0;display:grid;grid-template-columns:1fr 1fr;height:100vh}
header{grid-column:1/3;padding:6px 10px;background:#eee;display:flex;gap:8px;align-items:center}
#left,#right{overflow:auto;padding:8px}
#editor{display:flex;font:13px monospace;border:1px solid #aaa}
#gutter{background:#f4f4f4;color:#888;text-align:right;padding:2px 4px;white-space:pre;
  user-select:none;line-height:16px}
#gutter .bad{background:#f6c6c6;color:#900}
#text{flex:1;border:0;font:13px monospace;line-height:16px;height:70vh;padding:2px 4px;
  white-space:pre;overflow:auto;resize:none}
#drop{border:2px dashed #aaa;padding:6px;margin:6px 0;color:#666}
#drop.over{border-color:#36c}
.error{color:#b00}.warning{color:#a60}.note{color:#666}
table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;font-size:12px}
</style></head><body>
<header><b>orvcfg console</b><span id="files"></span><span id="current"></span>
<button id="save">Save encrypted</button><button id="download">Download encrypted</button>
<span id="status"></span></header>
<div id="left"><div id="drop">Drop a document here</div>
<div id="editor"><div id="gutter"></div><textarea id="text" spellcheck="false"></textarea></div>
<ul id="problems"></ul></div>
<div id="right"><h3>Placements</h3><div id="preview"></div><h3>Changes against the file on disk</h3>
<ul id="diff"></ul></div>
<script>
"use strict";
const token = new URLSearchParams(location.search).get("token");
const names = ["UserDetails.xml", "account.xml", "global.xml"];
let current = "global.xml";
let timer = null;
const $ = (id) => document.getElementById(id);
function api(path, body) {
  const url = path + (path.includes("?") ? "&" : "?") + "name=" + encodeURIComponent(current);
  return fetch(url, {method: body === undefined ? "GET" : "POST", body,
                     headers: {"X-Token": token}});
}
function lines() { return $("text").value.split("\n").length; }
function gutter(problems) {
  const bad = new Map();
  for (const p of problems) if (p.severity !== "note") bad.set(p.line, p.severity);
  let html = "";
  for (let i = 1; i <= lines(); ++i) {
    html += bad.has(i) ? '<span class="bad" data-line="' + i + '">' + i + "</span>\n" : i + "\n";
  }
  $("gutter").innerHTML = html;
}
function show(list, items, render) {
  list.textContent = "";
  for (const item of items) { const li = document.createElement("li"); render(li, item); list.appendChild(li); }
}
async function refresh() {
  const text = $("text").value;
  const check = await (await api("/api/check", text)).json();
  gutter(check.problems);
  show($("problems"), check.problems, (li, p) => {
    li.className = p.severity;
    li.dataset.line = p.line;
    li.textContent = p.line + ":" + p.column + ": " + p.severity + ": " + p.reason;
  });
  const preview = await (await api("/api/preview", text)).json();
  const table = document.createElement("table");
  table.innerHTML = "<tr><th>placement</th><th>walk</th><th>networks</th><th>house fallback</th></tr>";
  for (const [name, p] of Object.entries(preview.placements)) {
    const row = table.insertRow();
    row.dataset.placement = name;
    const networks = p.networks.map((n) => n.network + (!n.adapter ? " (skipped)" : n.unit === null ? " (no unit)" : ""));
    for (const cell of [name, p.walk.mode, networks.join(", "),
                        p.house_fallback.gif.concat(p.house_fallback.picture).map((g) => g.game || g.link).join(", ") || p.house_fallback.kind]) {
      row.insertCell().textContent = cell;
    }
  }
  $("preview").textContent = preview.error || "";
  $("preview").appendChild(table);
  const diff = await (await api("/api/diff", text)).json();
  show($("diff"), diff.changes, (li, c) => { li.textContent = c; });
}
function edited() { gutter([]); clearTimeout(timer); timer = setTimeout(refresh, 250); }
async function open(name, text) {
  current = name;
  $("current").textContent = name;
  if (text === undefined) text = (await (await api("/api/file")).json()).text;
  $("text").value = text;
  await refresh();
}
$("text").addEventListener("input", edited);
$("text").addEventListener("scroll", () => { $("gutter").scrollTop = $("text").scrollTop; });
$("save").addEventListener("click", async () => {
  const answer = await api("/api/save", $("text").value);
  $("status").textContent = answer.ok ? "saved " + current : "not saved";
  await refresh();
});
$("download").addEventListener("click", async () => {
  const text = await (await api("/api/encrypted", $("text").value)).text();
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], {type: "text/plain"}));
  link.download = current;
  link.click();
});
const drop = $("drop");
drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", async (e) => {
  e.preventDefault();
  drop.classList.remove("over");
  const file = e.dataTransfer.files[0];
  if (!file) return;
  await open(names.includes(file.name) ? file.name : current, await file.text());
});
(async () => {
  const files = (await (await api("/api/files")).json()).files;
  for (const name of names) {
    const button = document.createElement("button");
    button.textContent = name;
    button.disabled = !files.includes(name);
    button.addEventListener("click", () => open(name));
    $("files").appendChild(button);
  }
  await open(files.includes("global.xml") ? "global.xml" : files[0] || "global.xml");
  document.body.dataset.ready = "yes";
})();
</script></body></html>
)PAGE";
  return kPage;
}

}  // namespace orvcfg
