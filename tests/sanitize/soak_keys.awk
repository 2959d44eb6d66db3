# Writes a key script of rough random play for frames 1 to FRAMES from the
# seed SEED: keys pressed and let go at random, several mashed down at once,
# long holds, and Space tapped now and then to get past the title and result
# screens. Escape is never pressed, so the run lasts all its frames.
#   awk -v SEED=7 -v FRAMES=5000 -f soak_keys.awk
function pick(n) { return int(rand() * n) }
BEGIN {
  srand(SEED)
  n = split("W A S D LSHIFT RSHIFT SPACE 1 2 3 SPACE SPACE", keys, " ")
  print "# soak, seed " SEED
  frame = 5
  while (frame < FRAMES) {
    roll = pick(20)
    if (roll == 0) {
      # everything down at once, let go a little later
      for (i = 1; i <= n; ++i) { print frame " down " keys[i]; held[keys[i]] = 1 }
      frame += 1 + pick(30)
      for (i = 1; i <= n; ++i) { print frame " up " keys[i]; held[keys[i]] = 0 }
    } else if (roll == 1) {
      print frame " tap SPACE"
    } else if (roll == 2) {
      print frame " tap " keys[1 + pick(n)]
    } else {
      key = keys[1 + pick(n)]
      if (held[key]) { print frame " up " key; held[key] = 0 }
      else { print frame " down " key; held[key] = 1 }
    }
    # mostly quick changes, sometimes a long hold of whatever is down
    frame += pick(10) == 0 ? 200 + pick(800) : 1 + pick(25)
  }
}
