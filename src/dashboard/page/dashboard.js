// The dashboard page: asks the server for its summary every second and draws it. Every name
// and reason goes in as text (textContent), never as markup.
"use strict";

const LABELS = {
  zh: {
    title: "产线看板", job: "工单", range: "时间", allJobs: "全部工单", stations: "工位与座子（最近一小时）",
    noTiles: "最近一小时没有工位在工作", jobs: "工单", passed: "通过", failed: "失败", unfinished: "未完成",
    serials: "序列号范围", yield: "一次通过率", perHour: "每小时芯片数（最近 8 小时）", pareto: "失败原因排列图",
    drift: "失败偏多的座子", noDrift: "没有", seat: "座子", today: "今天", idle: "空闲", working: "正在编程",
    void: "作废", lost: "丢失", driftFlag: "失败偏多", updated: "更新于", offline: "连不上服务器",
    rangeToday: "今天", range8h: "最近 8 小时", range24h: "最近 24 小时", range7d: "最近 7 天", rangeAll: "全部",
    noReason: "（没有原因）", driftLine: "%1 座子 %2：失败 %3 次，失败率 %4，同工位其他座子 %5", minutes: "分", seconds: "秒", hours: "小时",
  },
  en: {
    title: "Line dashboard", job: "Job", range: "Time", allJobs: "All jobs", stations: "Stations and seats (last hour)",
    noTiles: "No station worked in the last hour", jobs: "Jobs", passed: "Passed", failed: "Failed",
    unfinished: "Unfinished", serials: "Serial range", yield: "First-pass yield", perHour: "Chips per hour (last 8 hours)",
    pareto: "Failure reasons (Pareto)", drift: "Seats failing more than their neighbours", noDrift: "None",
    seat: "seat", today: "Today", idle: "Idle", working: "Programming", void: "Void", lost: "Lost",
    driftFlag: "Failing more", updated: "Updated", offline: "Cannot reach the server",
    rangeToday: "Today", range8h: "Last 8 hours", range24h: "Last 24 hours", range7d: "Last 7 days", rangeAll: "All",
    noReason: "(no reason)", driftLine: "%1 seat %2: %3 failures, failure rate %4, the station's other seats %5", minutes: "min", seconds: "s",
    hours: "h",
  },
};
const RANGES = [["rangeToday", null], ["range8h", 8 * 3600], ["range24h", 24 * 3600], ["range7d", 7 * 86400], ["rangeAll", 0]];
const COLOURS = ["#4e9af1", "#f19c4e", "#5fd17a", "#d16ad1", "#e5d14a", "#4ad1d1", "#f16a6a", "#a0a0ff"];
const SVG = "http://www.w3.org/2000/svg";
const POLL_MS = 1000;

let lang = localStorage.getItem("velmar-lang");
let last = null;
let updates = 0;

function t(key) { return LABELS[lang || "zh"][key]; }
function fill(pattern, values) { return pattern.replace(/%(\d)/g, (_, n) => values[n - 1]); }
function el(tag, cls, text) {
  const node = document.createElement(tag);
  if (cls) node.className = cls;
  if (text !== undefined) node.textContent = String(text);
  return node;
}
function percent(rate) { return rate === null ? "—" : (rate * 100).toFixed(1) + "%"; }
function duration(seconds) {
  if (seconds < 60) return seconds + " " + t("seconds");
  if (seconds < 3600) return Math.floor(seconds / 60) + " " + t("minutes");
  return (seconds / 3600).toFixed(1) + " " + t("hours");
}
function reasonText(reason) { return reason ? reason[lang] || reason.zh : ""; }

function drawLabels() {
  document.documentElement.lang = lang;
  document.getElementById("title").textContent = t("title");
  for (const node of document.querySelectorAll("[data-label]")) node.textContent = t(node.dataset.label);
  const range = document.getElementById("range");
  const chosen = range.value;
  range.replaceChildren(...RANGES.map(([key], i) => { const o = el("option", "", t(key)); o.value = String(i); return o; }));
  range.value = chosen || "0";
  for (const code of ["zh", "en"]) document.getElementById("lang-" + code).classList.toggle("active", code === lang);
}

function drawTiles(tiles) {
  const box = document.getElementById("tiles");
  box.replaceChildren(...tiles.map((tile) => {
    const node = el("div", "tile " + (tile.working ? "working" : tile.result || ""));
    node.dataset.station = tile.station;
    node.dataset.seat = String(tile.seat);
    if (tile.drift) node.classList.add("drift");
    node.append(el("div", "name", tile.station + " · " + t("seat") + " " + tile.seat));
    const result = tile.working ? t("working") : tile.result ? t(tile.result) : "";
    node.append(el("div", "result", result));
    node.append(el("div", "reason", tile.result === "failed" ? reasonText(tile.reason) : ""));
    node.append(el("div", "detail", t("today") + " " + tile.today + " · " + t("idle") + " " + duration(tile.idleSeconds)));
    if (tile.job) node.append(el("div", "detail job", tile.job));
    if (tile.drift) node.append(el("div", "flag", t("driftFlag")));
    return node;
  }));
  document.getElementById("no-tiles").hidden = tiles.length > 0;
}

function drawJobs(jobs) {
  const body = document.querySelector("#jobs tbody");
  body.replaceChildren(...jobs.map((job) => {
    const row = el("tr");
    row.dataset.job = job.job;
    const serials = job.firstSerial === null ? "—" : job.firstSerial + " – " + job.lastSerial;
    row.append(el("td", "name", job.job), el("td", "passed", job.passed), el("td", "failed", job.failed),
      el("td", "unfinished", job.unfinished), el("td", "serials", serials), el("td", "yield", percent(job.firstPassYield)));
    return row;
  }));
  const select = document.getElementById("job");
  const chosen = select.value;
  const names = jobs.map((job) => job.job);
  if (chosen && !names.includes(chosen)) names.push(chosen);
  const all = el("option", "", t("allJobs"));
  all.value = "";
  select.replaceChildren(all, ...names.map((name) => { const o = el("option", "", name); o.value = name; return o; }));
  select.value = chosen;
}

function svg(tag, attributes, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== undefined) node.textContent = String(text);
  return node;
}

function drawChart(throughput) {
  const chart = document.getElementById("chart");
  const [left, top, width, height] = [40, 10, 590, 180];
  const most = Math.max(1, ...throughput.stations.flatMap((s) => s.counts));
  const x = (i) => left + (i * width) / (throughput.hours.length - 1);
  const y = (n) => top + height - (n * height) / most;
  const parts = [svg("line", { x1: left, y1: top + height, x2: left + width, y2: top + height, stroke: "#555" }),
    svg("text", { x: 4, y: top + 10 }, most), svg("text", { x: 4, y: top + height }, 0)];
  throughput.hours.forEach((hour, i) => {
    const clock = new Date(hour * 1000).toTimeString().slice(0, 5);
    parts.push(svg("text", { x: x(i) - 14, y: top + height + 18 }, clock));
  });
  const legend = document.getElementById("legend");
  legend.replaceChildren();
  throughput.stations.forEach((station, i) => {
    const colour = COLOURS[i % COLOURS.length];
    const points = station.counts.map((n, h) => x(h) + "," + y(n)).join(" ");
    parts.push(svg("polyline", { points, fill: "none", stroke: colour, "stroke-width": 2 }));
    const key = el("span", "", "■ " + station.station);
    key.style.color = colour;
    legend.append(key);
  });
  chart.replaceChildren(...parts);
}

function drawPareto(pareto) {
  const total = pareto.reduce((sum, entry) => sum + entry.count, 0);
  let running = 0;
  document.getElementById("pareto").replaceChildren(...pareto.map((entry) => {
    running += entry.count;
    const row = el("div", "bar-row");
    const track = el("div", "bar-track");
    const bar = el("div", "bar");
    bar.style.width = ((entry.count * 100) / pareto[0].count).toFixed(1) + "%";
    track.append(bar);
    row.append(el("span", "name", reasonText(entry.reason) || t("noReason")), track, el("span", "count", entry.count),
      el("span", "cumulative", percent(running / total)));
    return row;
  }));
}

function drawDrift(drift) {
  const list = document.getElementById("drift");
  if (drift.length === 0) {
    list.replaceChildren(el("li", "none", t("noDrift")));
    return;
  }
  list.replaceChildren(...drift.map((seat) => {
    const item = el("li", "seat", fill(t("driftLine"), [seat.station, seat.seat, seat.failed, percent(seat.failureRate),
      percent(seat.othersFailureRate)]));
    item.dataset.station = seat.station;
    item.dataset.seat = String(seat.seat);
    return item;
  }));
}

function draw() {
  drawLabels();
  if (!last) return;
  drawTiles(last.tiles);
  drawJobs(last.jobs);
  drawChart(last.throughput);
  drawPareto(last.pareto);
  drawDrift(last.drift);
  const status = document.getElementById("status");
  status.textContent = t("updated") + " " + new Date(last.now * 1000).toLocaleTimeString();
  status.classList.remove("offline");
  document.body.dataset.updates = String(updates);
}

function query() {
  const parameters = new URLSearchParams();
  const job = document.getElementById("job").value;
  if (job) parameters.set("job", job);
  const span = RANGES[Number(document.getElementById("range").value || 0)][1];
  if (span !== null) parameters.set("since", String(span === 0 ? 0 : Math.floor(Date.now() / 1000) - span));
  return parameters.toString();
}

async function poll() {
  try {
    const answer = await fetch("/api/summary?" + query(), { cache: "no-store" });
    if (answer.ok) {
      last = await answer.json();
      if (!lang) lang = last.lang;
      ++updates;
      draw();
    } else {
      document.getElementById("status").textContent = t("offline") + " (" + answer.status + ")";
    }
  } catch (error) {
    document.getElementById("status").textContent = t("offline");
  }
  setTimeout(poll, POLL_MS);
}

function chooseLanguage(code) {
  lang = code;
  localStorage.setItem("velmar-lang", code);
  draw();
}

document.getElementById("lang-zh").addEventListener("click", () => chooseLanguage("zh"));
document.getElementById("lang-en").addEventListener("click", () => chooseLanguage("en"));
// A new job or time range is asked for at once; the next poll keeps it up to date.
function askNow() {
  fetch("/api/summary?" + query(), { cache: "no-store" })
    .then((answer) => answer.json())
    .then((summary) => { last = summary; draw(); })
    .catch(() => {});
}
document.getElementById("job").addEventListener("change", askNow);
document.getElementById("range").addEventListener("change", askNow);
drawLabels();
poll();
