// `orvcfg console` in headless Chromium, as an operator uses it: the page opens the build's
// encrypted sample documents, a misspelt attribute typed into the editor is marked at its line,
// fixing it changes the placement preview and the diff, and saving writes an encrypted document
// that decrypts back to the edited text. Requests without the printed token are refused.
//
// Usage: node console_test.mjs BUILD_DIR
import {spawn, spawnSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {createInterface} from "node:readline";

import {headlessChromium} from "./headless_chromium.mjs";

const build = process.argv[2];
if (!build) fail("usage: node console_test.mjs BUILD_DIR");
const launchChromium = await headlessChromium(fail);
const orvcfg = path.join(build, "tools", "orvcfg", "orvcfg");

function fail(message) {
  console.error("console browser test: " + message);
  process.exit(1);
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}


// The operator's folder: a copy of the documents the build encrypts under its own passphrase.
const work = fs.mkdtempSync(path.join(os.tmpdir(), "orvcfg_console_browser_"));
const documents = path.join(work, "documents");
fs.mkdirSync(documents);
const shipped = path.join(build, "assets", "StreamingAssets");
const details = fs.readdirSync(shipped).find((name) => name.endsWith("UserDetails.xml"));
check(details, "no shipped UserDetails.xml in " + shipped);
fs.copyFileSync(path.join(shipped, details), path.join(documents, "UserDetails.xml"));
for (const name of ["account.xml", "global.xml"]) {
  fs.copyFileSync(path.join(build, "assets", "orv-config-server", name), path.join(documents, name));
}
const globalPath = path.join(documents, "global.xml");
const shippedGlobal = fs.readFileSync(globalPath, "utf8");

// The build's passphrase, not the builder's: the console and the decryption below both use it.
const env = {...process.env};
delete env.ORV_PASSPHRASE;
delete env.ORV_PASSPHRASE_FILE;
const console_ = spawn(orvcfg, ["console", "--documents", documents],
                       {env, stdio: ["ignore", "pipe", "inherit"]});
let browser = null;

function decrypt(file) {
  const out = path.join(work, "decrypted.xml");
  const run = spawnSync(orvcfg, ["decrypt", file, out], {env, stdio: ["ignore", "pipe", "pipe"]});
  check(run.status === 0, "orvcfg decrypt failed: " + run.stderr);
  return fs.readFileSync(out, "utf8");
}

// A GET from outside the page, with the headers given; resolves to the status code.
function status(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (answer) => {
      answer.resume();
      resolve(answer.statusCode);
    }).on("error", reject);
  });
}

try {
  // "orvcfg console: http://127.0.0.1:PORT/?token=TOKEN"
  const line = await new Promise((resolve, reject) => {
    createInterface({input: console_.stdout}).once("line", resolve);
    console_.once("exit", (code) => reject(new Error("orvcfg console exited with " + code)));
  });
  const match = /(http:\/\/127\.0\.0\.1:(\d+))\/\?token=([a-z0-9]{32})$/.exec(line);
  check(match, "unexpected first line: " + line);
  const [, origin, , token] = match;
  const address = origin + "/?token=" + token;

  check(await status(origin + "/") === 403, "the page without the token is not refused");
  check(await status(origin + "/api/files") === 403, "the api without the token is not refused");
  check(await status(origin + "/?token=" + "a".repeat(32)) === 403, "a wrong token is not refused");
  check(await status(address, {Origin: "http://evil.example"}) === 403,
        "a foreign Origin is not refused");

  const profile = path.join(work, "profile");
  browser = await launchChromium(profile);
  const page = browser.pages()[0] || await browser.newPage();
  page.setDefaultTimeout(20000);
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  await page.goto(address);
  await page.waitForSelector("body[data-ready=yes]");
  check(await page.textContent("#current") === "global.xml", "the console did not open global.xml");
  const text = await page.inputValue("#text");
  check(text === decrypt(globalPath), "the editor does not hold the decrypted document");
  check(await page.$$eval("#problems li.error", (items) => items.length) === 0,
        "the sample document shows errors");

  const networks = () =>
    page.textContent('#preview tr[data-placement="game-play"] td:nth-child(3)');
  const shippedNetworks = await networks();
  check(shippedNetworks.startsWith("admob, fb, unityad"), "game-play preview: " + shippedNetworks);

  // Types `replacement` over the first `original` in the editor, key by key.
  const typeOver = async (original, replacement) => {
    const start = (await page.inputValue("#text")).indexOf(original);
    check(start >= 0, "the editor has no " + original);
    await page.focus("#text");
    await page.$eval("#text", (area, [from, to]) => area.setSelectionRange(from, to),
                     [start, start + original.length]);
    await page.keyboard.type(replacement);
  };
  const orderLine = text.slice(0, text.indexOf("GpAdOrder=")).split("\n").length;

  await typeOver("GpAdOrder", "GPAdOrder");
  const marked = `#gutter .bad[data-line="${orderLine}"]`;
  await page.waitForSelector(marked);
  const problems = await page.$$eval(`#problems li[data-line="${orderLine}"]`,
                                     (items) => items.map((li) => li.textContent));
  check(problems.some((p) => p.startsWith(orderLine + ":") && p.includes("did you mean GpAdOrder?")),
        "problems at the order's line: " + JSON.stringify(problems));
  // The misspelt order is not read: the placement falls back to the default order.
  await page.waitForFunction((before) => {
    const cell = document.querySelector('#preview tr[data-placement="game-play"] td:nth-child(3)');
    return cell && cell.textContent !== before;
  }, shippedNetworks);
  const fallback = await networks();
  check(fallback.includes("(skipped)"), "game-play preview of the default order: " + fallback);

  await typeOver('GPAdOrder="admob,fb,unityad"', 'GpAdOrder="fb,admob"');
  await page.waitForSelector(marked, {state: "detached"});
  await page.waitForFunction(() => {
    const cell = document.querySelector('#preview tr[data-placement="game-play"] td:nth-child(3)');
    return cell && cell.textContent === "fb, admob";
  });
  const change = 'attribute GpAdOrder: "admob,fb,unityad" -> "fb,admob"';
  await page.waitForFunction((line) =>
    [...document.querySelectorAll("#diff li")].some((li) => li.textContent === line), change);

  const edited = await page.inputValue("#text");
  await page.click("#save");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "saved global.xml");
  const saved = fs.readFileSync(globalPath, "utf8");
  check(saved !== shippedGlobal && !saved.trimStart().startsWith("<"),
        "global.xml on disk is not a new encrypted document");
  check(decrypt(globalPath) === edited, "the saved document does not decrypt to the edited text");
  // Against the saved file nothing is left to change.
  await page.waitForFunction(() => document.querySelectorAll("#diff li").length === 0);
  check(pageErrors.length === 0, "script errors in the page: " + pageErrors.join("; "));
  console.log("console browser test: ok (" + line.replace(token, "TOKEN") + ")");
} catch (error) {
  console.error("console browser test: " + (error.stack || error));
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  console_.kill("SIGTERM");
  fs.rmSync(work, {recursive: true, force: true});
}
