// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a guide file (plain or gzip) with @iptv/xmltv as a whole process would: prints
// "<channels> <programmes>".
import fs from 'node:fs';
import zlib from 'node:zlib';
import { parseXmltv } from '@iptv/xmltv';

const raw = fs.readFileSync(process.argv[2]);
const text = (raw[0] === 0x1f && raw[1] === 0x8b ? zlib.gunzipSync(raw) : raw).toString('utf8');
const guide = parseXmltv(text);
console.log(`${(guide.channels || []).length} ${(guide.programmes || []).length}`);
