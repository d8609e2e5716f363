// Readings in context for the asset pipeline: reads [{sc: [lines], hk: [lines]}] as JSON on
// stdin and writes [{p: [[syllable per code point]], j: [[...]]}] on stdout. A position
// without a reading (punctuation, unknown characters) holds "".
"use strict";
const path = require("path");
const modules = path.join(__dirname, "..", "node_modules");
const { pinyin } = require(path.join(modules, "pinyin-pro"));
const ToJyutping = require(path.join(modules, "to-jyutping"));

const HAN = /\p{Script=Han}/u;

function pinyinLine(line) {
    const chars = Array.from(line);
    // Tone sandhi off: a poem prints 不 bù and 一 yī as dictionaries do.
    const out = pinyin(line, { type: "array", toneSandhi: false, nonZh: "spaced" });
    if (out.length !== chars.length) throw new Error("pinyin-pro split differs from the line: " + line);
    return chars.map((c, i) => (HAN.test(c) && out[i] !== c ? out[i] : ""));
}

function jyutpingLine(line) {
    const chars = Array.from(line);
    const out = ToJyutping.getJyutpingList(line);
    if (out.length !== chars.length) throw new Error("to-jyutping split differs from the line: " + line);
    return out.map(([c, j]) => (HAN.test(c) && j ? j : ""));
}

let input = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (d) => (input += d));
process.stdin.on("end", () => {
    const poems = JSON.parse(input);
    const result = poems.map((p) => ({ p: p.sc.map(pinyinLine), j: p.hk.map(jyutpingLine) }));
    process.stdout.write(JSON.stringify(result));
});
