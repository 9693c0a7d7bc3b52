#!/usr/bin/python3
# A small media player for the end-to-end tests: it speaks MPRIS on the session bus (Identity,
# PlaybackStatus, CanPlay, Play, Pause, PlayPause, Stop) and plays nothing. Every change of its
# state is written to a file, one line per change ("Playing", "Paused", ...), so a test can see
# what the program asked it to do. Ends on SIGTERM or SIGINT.
import argparse
import signal
import sys

from gi.repository import Gio, GLib

ARAYUZ = """
<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="Identity" type="s" access="read"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Play"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>
"""
YOL = "/org/mpris/MediaPlayer2"
OYUNCU = "org.mpris.MediaPlayer2.Player"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ad", required=True, help="bus name after org.mpris.MediaPlayer2.")
    p.add_argument("--kimlik", default="", help="Identity")
    p.add_argument("--durum", default="Playing", help="PlaybackStatus at start")
    p.add_argument("--kayit", required=True, help="file that receives every state, one a line")
    a = p.parse_args()

    durum = {"deger": a.durum}
    baglanti = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    dugum = Gio.DBusNodeInfo.new_for_xml(ARAYUZ)

    def yaz():
        with open(a.kayit, "a", encoding="utf-8") as f:
            f.write(durum["deger"] + "\n")

    def degistir(yeni):
        durum["deger"] = yeni
        yaz()
        baglanti.emit_signal(
            None, YOL, "org.freedesktop.DBus.Properties", "PropertiesChanged",
            GLib.Variant("(sa{sv}as)", (OYUNCU, {"PlaybackStatus": GLib.Variant("s", yeni)}, [])))

    def cagri(_bag, _gonderen, _yol, _arayuz, yontem, _arg, istek):
        if yontem == "Play":
            degistir("Playing")
        elif yontem == "Pause":
            degistir("Paused")
        elif yontem == "PlayPause":
            degistir("Paused" if durum["deger"] == "Playing" else "Playing")
        elif yontem == "Stop":
            degistir("Stopped")
        istek.return_value(None)

    def ozellik(_bag, _gonderen, _yol, _arayuz, ad):
        degerler = {
            "Identity": GLib.Variant("s", a.kimlik),
            "CanQuit": GLib.Variant("b", False),
            "CanRaise": GLib.Variant("b", False),
            "HasTrackList": GLib.Variant("b", False),
            "PlaybackStatus": GLib.Variant("s", durum["deger"]),
            "CanPlay": GLib.Variant("b", True),
            "CanPause": GLib.Variant("b", True),
            "CanControl": GLib.Variant("b", True),
        }
        return degerler.get(ad)

    for arayuz in dugum.interfaces:
        baglanti.register_object(YOL, arayuz, cagri, ozellik, None)

    dongu = GLib.MainLoop()

    def alindi(*_):
        yaz()  # the first line: on the bus, in its starting state

    def alinamadi(*_):
        print("ad alınamadı", file=sys.stderr)
        dongu.quit()

    Gio.bus_own_name_on_connection(baglanti, "org.mpris.MediaPlayer2." + a.ad,
                                   Gio.BusNameOwnerFlags.NONE, alindi, alinamadi)
    for s in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, s, dongu.quit)
    dongu.run()


if __name__ == "__main__":
    main()
