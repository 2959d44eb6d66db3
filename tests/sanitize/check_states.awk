# Reads the replay tool's state lines and reports every line that breaks one
# of the game's invariants; exits 1 after the first ten reports, or at the end
# when any was found, and 1 too when no state line came at all.
function field(text, name,    at, rest) {
  at = index(text, "\"" name "\":")
  if (at == 0) { missing = name; return "" }
  rest = substr(text, at + length(name) + 3)
  match(rest, /^-?[0-9]+/)
  return substr(rest, 1, RLENGTH) + 0
}
function report(why) {
  print "line " NR " (" $1 "): " why
  if (++bad >= 10) exit 1
}
$2 == "state" {
  ++states
  match($0, /"stats":\{[^}]*\}/); stats = substr($0, RSTART, RLENGTH)
  match($0, /"shots":\{[^}]*\}/); shots = substr($0, RSTART, RLENGTH)
  match($0, /"slot":\{[^}]*\}/); slot = substr($0, RSTART, RLENGTH)
  missing = ""
  hp = field(stats, "hp"); maxHp = field(stats, "maxHp"); alive = field(stats, "alive")
  if (alive && (hp < 0 || hp > maxHp)) report("hp " hp " of " maxHp " while alive")
  if (maxHp < 1) report("maxHp " maxHp)
  split("money exp kills damageDealt score level expToNext", counters, " ")
  for (i in counters) {
    value = field(stats, counters[i])
    if (value < 0) report(counters[i] " " value)
  }
  active = field(shots, "active")
  if (active < 0 || active > 128) report("player shots " active)
  credits = field(slot, "spinCredits")
  if (credits < 0 || credits > 15) report("spin credits " credits)
  rest = substr($0, index($0, "\"slots\":["))
  while (match(rest, /\{"i":[0-9]+[^}]*\}/)) {
    entry = substr(rest, RSTART, RLENGTH)
    rest = substr(rest, RSTART + RLENGTH)
    index_ = field(entry, "i"); flying = field(entry, "shots")
    if (index_ < 0 || index_ >= 64) report("enemy slot " index_)
    if (flying < 0 || flying > 128) report("enemy shots " flying " in slot " index_)
  }
  if (missing != "") report("no field " missing)
}
END {
  if (states == 0) { print "no state lines"; exit 1 }
  exit bad > 0
}
