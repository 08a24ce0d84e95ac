// Debian's Chromium, found on PATH and driven by playwright-core from this folder, as the
// browser tests use it: a missing browser or module ends the test with a line saying which.
import fs from "node:fs";
import path from "node:path";

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir || ".", name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

// Checks that both are there (else fail(reason)) and gives the launcher: headless, with a fresh
// profile in the folder given and none of the browser's own network traffic.
export async function headlessChromium(fail) {
  const executablePath = onPath("chromium");
  if (!executablePath) fail("chromium is not installed (apt-get install chromium; scripts/test installs it)");
  let chromium;
  try {
    ({chromium} = await import("playwright-core"));
  } catch {
    fail("playwright-core is missing (run npm ci in tests/browser; scripts/test does)");
  }
  return (profileDir) => chromium.launchPersistentContext(profileDir, {
    executablePath,
    headless: true,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}
