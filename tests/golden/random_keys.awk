# Writes a key script of random play: steering changes, fire held and let go,
# shot kinds and teleports, for frames 1 to FRAMES, from the seed SEED.
#   awk -v SEED=7 -v FRAMES=6000 -f random_keys.awk
function pick(n) { return int(rand() * n) }
BEGIN {
  srand(SEED)
  split("W A S D", steer, " ")
  split("1 2 3", kinds, " ")
  print "# random play, seed " SEED
  print "5 tap SPACE"
  frame = 10
  while (frame < FRAMES) {
    key = steer[1 + pick(4)]
    if (held[key]) { print frame " up " key; held[key] = 0 }
    else { print frame " down " key; held[key] = 1 }
    roll = pick(10)
    if (roll == 0) print frame " tap " kinds[1 + pick(3)]
    else if (roll == 1) print frame " tap LSHIFT"
    else if (roll < 5) {
      if (firing) print frame " up SPACE"; else print frame " down SPACE"
      firing = !firing
    }
    frame += 4 + pick(40)
  }
}
