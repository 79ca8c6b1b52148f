"""Reads an iCalendar file as calendar programs do, with python3-icalendar or
python3-vobject (the second argument), and prints one line of JSON per
event; fails on a line that breaks RFC 5545's length or ending rules."""
import datetime
import json
import sys

raw = open(sys.argv[1], "rb").read()
reader = sys.argv[2] if len(sys.argv) > 2 else "icalendar"
for line in raw.split(b"\r\n")[:-1]:
    if len(line) > 75 or b"\n" in line or b"\r" in line:
        sys.exit("a line breaks the rules: %r" % line)
    if any(byte < 0x20 and byte != 0x09 or byte == 0x7F for byte in line):
        sys.exit("a control character in: %r" % line)
if not raw.endswith(b"\r\n"):
    sys.exit("the file does not end with CR LF")

utc = datetime.timezone.utc


def event_of(uid, summary, description, start, end, duration, tzid, zones):
    # A duration is exact time (RFC 5545, 3.3.6): it counts from the instant
    # of the start, never from its wall time.
    begins = start.astimezone(utc)
    ends = end.astimezone(utc) if end is not None else begins + duration
    return {
        "uid": str(uid),
        "summary": str(summary),
        "description": str(description),
        "start": start.strftime("%Y-%m-%d %H:%M"),
        "zone": str(tzid) if start.tzinfo else "floating",
        "utc": start.utcoffset().total_seconds() if start.tzinfo else None,
        "instant": begins.strftime("%Y-%m-%d %H:%M") if start.tzinfo else None,
        "hours": (ends - begins).total_seconds() / 3600,
        "zones": zones,
    }


events = []
if reader == "icalendar":
    import icalendar
    calendar = icalendar.Calendar.from_ical(raw)
    zones = [str(zone.get("tzid")) for zone in calendar.walk("VTIMEZONE")]
    for event in calendar.walk("VEVENT"):
        start = event.decoded("dtstart")
        end = event.decoded("dtend") if "dtend" in event else None
        duration = event.decoded("duration") if "duration" in event else None
        events.append(event_of(event.get("uid"), event.get("summary"), event.get("description"),
                               start, end, duration, event["dtstart"].params.get("TZID"), zones))
else:
    import vobject
    calendar = vobject.readOne(raw.decode("utf-8"))
    zones = [str(zone.tzid.value) for zone in calendar.contents.get("vtimezone", [])]
    for event in calendar.vevent_list:
        start = event.dtstart.value
        end = event.dtend.value if hasattr(event, "dtend") else None
        duration = event.duration.value if hasattr(event, "duration") else None
        events.append(event_of(event.uid.value, event.summary.value, event.description.value,
                               start, end, duration,
                               vobject.icalendar.TimezoneComponent.pickTzid(start.tzinfo) if start.tzinfo else None,
                               zones))
for event in events:
    print(json.dumps(event, ensure_ascii=False))
