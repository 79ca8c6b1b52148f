"""Reads an iCalendar file as calendar programs do (python3-icalendar) and
prints one line of JSON per event; fails on a line that breaks RFC 5545's
length or ending rules."""
import json
import sys

import icalendar

raw = open(sys.argv[1], "rb").read()
for line in raw.split(b"\r\n")[:-1]:
    if len(line) > 75 or b"\n" in line:
        sys.exit("a line breaks the rules: %r" % line)
if not raw.endswith(b"\r\n"):
    sys.exit("the file does not end with CR LF")
calendar = icalendar.Calendar.from_ical(raw)
zones = [str(zone.get("tzid")) for zone in calendar.walk("VTIMEZONE")]
for event in calendar.walk("VEVENT"):
    start, end = event.decoded("dtstart"), event.decoded("dtend")
    print(json.dumps({
        "uid": str(event.get("uid")),
        "summary": str(event.get("summary")),
        "description": str(event.get("description")),
        "start": start.strftime("%Y-%m-%d %H:%M"),
        "zone": str(start.tzinfo) if start.tzinfo else "floating",
        "utc": start.utcoffset().total_seconds() if start.tzinfo else None,
        "hours": (end - start).total_seconds() / 3600,
        "zones": zones,
    }, ensure_ascii=False))
