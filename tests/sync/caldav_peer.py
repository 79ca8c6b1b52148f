#!/usr/bin/python3
"""The other side of the sync tests: what the server holds, read and changed
with python3-caldav.

caldav_peer.py make-calendar SERVER USER PASSWORD ID NAME  prints the calendar's URL
caldav_peer.py events CALENDAR USER PASSWORD               prints "UID<TAB>SUMMARY" lines, sorted
caldav_peer.py add CALENDAR USER PASSWORD UID SUMMARY      adds an event at 2027-01-04 09:00 UTC
caldav_peer.py change CALENDAR USER PASSWORD UID SUMMARY   gives the event another summary
caldav_peer.py add-in-zone CALENDAR USER PASSWORD UID SUMMARY ZONE LOCAL
                                                          adds an event of an hour at LOCAL (20270104T150000)
                                                          in the zone named ZONE, with no VTIMEZONE of its own
caldav_peer.py starts CALENDAR USER PASSWORD                prints "UID<TAB>START" lines, START in UTC, sorted
"""
import datetime
import sys

import caldav
import icalendar


def client(url, user, password):
    return caldav.DAVClient(url, username=user or None, password=password or None, ssl_verify_cert=False)


def event_text(uid, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//peer//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270104T090000Z\r\nDURATION:PT1H\r\n"
            f"SUMMARY:{summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def zoned_event_text(uid, summary, zone, local):
    # As some clients write it: the zone by its name alone, for the reader's
    # own zone data to know.
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//peer//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;TZID={zone}:{local}\r\nDURATION:PT1H\r\n"
            f"SUMMARY:{summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def main(command, url, user, password, *rest):
    if command == "make-calendar":
        calendar = client(url, user, password).principal().make_calendar(name=rest[1], cal_id=rest[0])
        print(calendar.url)
        return
    calendar = caldav.Calendar(client=client(url, user, password), url=url)
    if command == "events":
        lines = []
        for event in calendar.events():
            for component in icalendar.Calendar.from_ical(event.data).walk("VEVENT"):
                lines.append(f"{component['UID']}\t{component.get('SUMMARY', '')}")
        print("\n".join(sorted(lines)))
    elif command == "add":
        calendar.save_event(event_text(rest[0], rest[1]))
    elif command == "add-in-zone":
        calendar.save_event(zoned_event_text(*rest[:4]))
    elif command == "starts":
        lines = []
        for event in calendar.events():
            for component in icalendar.Calendar.from_ical(event.data).walk("VEVENT"):
                start = component["DTSTART"].dt.astimezone(datetime.timezone.utc)
                lines.append(f"{component['UID']}\t{start:%Y%m%dT%H%M%SZ}")
        print("\n".join(sorted(lines)))
    elif command == "change":
        event = calendar.event_by_uid(rest[0])
        parsed = icalendar.Calendar.from_ical(event.data)
        for component in parsed.walk("VEVENT"):
            component["SUMMARY"] = rest[1]
        event.data = parsed.to_ical().decode()
        event.save()
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(*sys.argv[1:])
