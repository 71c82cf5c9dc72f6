// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times iptv-playlist-parser on a playlist: prints "<median ms> <items>".
const fs = require('fs');
const parser = require('iptv-playlist-parser');
const [file, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 11);
const text = fs.readFileSync(file, 'utf8');
const times = [];
let items = 0;
for (let i = 0; i < runs; i++) {
  const t0 = process.hrtime.bigint();
  const result = parser.parse(text);
  times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  items = result.items.length;
}
times.sort((a, b) => a - b);
console.log(`${times[Math.floor(times.length / 2)]} ${items}`);
