// Writes a brotli copy (FILE.br) and a gzip copy (FILE.gz) beside each file named, at each
// format's highest level, for a server that sends a browser the copy it accepts. A copy is
// written to a temporary name first, so a server never sends half of one.
// Usage: node precompress.js FILE...
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function writeCopy(file, suffix, bytes) {
  const temporary = `${file}${suffix}.part`;
  fs.writeFileSync(temporary, bytes);
  fs.renameSync(temporary, file + suffix);
}

for (const file of process.argv.slice(2)) {
  const raw = fs.readFileSync(file);
  writeCopy(file, '.br', zlib.brotliCompressSync(raw, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    },
  }));
  writeCopy(file, '.gz', zlib.gzipSync(raw, { level: zlib.constants.Z_BEST_COMPRESSION }));
}
