"""The room chat's word filter: each forbidden word with what replaces it, in the order the
filter applies them (a later entry works on what the earlier ones left). Spanish vulgar words,
then the names of Dreadmoor's own world, its title and its characters, so that no one passes
himself off as one of them in a room.

Most words come in three forms (all capitals, all lower case, capitalised); a form not listed
passes. Long names come before the shorter names inside them, so that they are still whole
when their entries run."""

# The name that stands in for the two long names the filter renames instead of masking.
STAND_IN = "Regenerado"

VULGAR = ["mierda", "puta", "puto", "joder", "cabrón", "pendejo", "culo", "verga", "pinche", "gilipollas",
          "cojones"]
VULGAR_TWO_FORMS = ["chingada", "coño"]          # lower case and capitalised only
NAMES = ["Zizedor", "Duzed", "Ahiyut", "Mattew", "Rodafad", "Offalad", "Saw Pogrel", "Knife Pogrel",
         "Burned Pogrel", "Regenerated Pogrel"]


def three_forms(word):
    return [word.upper(), word.lower(), word[0].upper() + word[1:].lower()]


def masked(forms):
    return [(f, "*" * len(f)) for f in forms]


def entries():
    out = []
    for word in VULGAR:
        out += masked(three_forms(word))
    for word in VULGAR_TWO_FORMS:
        out += masked([word, word[0].upper() + word[1:]])
    # Two long names are renamed to the stand-in, in the case of the form they were written in.
    out += [("DreadmoorDuzed", STAND_IN), ("DREADMOORDUZED", STAND_IN.upper()), ("dreadmoorduzed", STAND_IN.lower()),
            ("Dreadmoorduzed", STAND_IN)]
    out += [("Duzed Offalad", STAND_IN), ("Duzed offalad", STAND_IN)]
    out += masked(["DREADMOOR", "dreadmoor", "Dreadmoor", "DreadMoor", "dreadMoor"])
    for word in NAMES:
        out += masked([word.upper(), word.lower(), word])
    out += masked(["PogrelZombie", "pogrelzombie"])
    return out


ENTRIES = entries()
assert len(ENTRIES) == 80, len(ENTRIES)
assert len({w.lower() for w, _ in ENTRIES}) == 27
