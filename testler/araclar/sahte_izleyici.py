#!/usr/bin/python3
"""A fake desktop tray for tests: an org.kde.StatusNotifierWatcher that is its own tray host,
and a small client that acts on the registered item as a user of the tray would.

Needs Debian's python3-gi (GLib/Gio through GObject introspection) and a session bus: it talks to
the bus in DBUS_SESSION_BUS_ADDRESS, so run it inside `dbus-run-session` or a private
`dbus-daemon --session`. Run it with /usr/bin/python3 (the system Python that has gi).

Server (keep it running in the background for the whole test):

    sahte_izleyici.py izle [--ev-sahibi-yok] [--ev-sahibi-gec SN] [--reddet] [--bildirimler]

  Takes the name org.kde.StatusNotifierWatcher and registers a host. It writes one line per
  event to standard output, tab-separated, flushed at once:
    hazir                         the watcher (and the host) are on the bus
    kayit <oge> <Title>           an item registered; <oge> is what RegisteredStatusNotifierItems
                                  lists, <Title> was read back from the item as a host would
    ayrildi <oge>                 the item left the bus (its name vanished)
    bildirim <ozet> <govde>       a desktop notification (with --bildirimler)
  Options: --ev-sahibi-yok  no host: IsStatusNotifierHostRegistered stays false;
           --ev-sahibi-gec SN  the host registers only SN seconds after the start;
           --reddet  RegisterStatusNotifierItem answers with an error;
           --bildirimler  also serve org.freedesktop.Notifications and print what comes.
  Ends on SIGTERM or SIGINT or when the bus goes away (exit status 0). Exit status 2 when the
  watcher's name is taken.

Client commands (each a short process; they find the item through the running watcher):

    sahte_izleyici.py bekle [--sure SN]   wait until an item is registered (default 10 s);
                                          prints its entry; status 1 on time-out
    sahte_izleyici.py liste               the registered items, one a line
    sahte_izleyici.py ozellikler          the item's properties as one JSON object; a pixmap is
                                          [{"genislik", "yukseklik", "veri": hex of ARGB32}]
    sahte_izleyici.py menu                the menu layout as JSON: {"kimlik", "ozellikler", "alt"}
    sahte_izleyici.py tikla goster|cikis|<etiket>|#<kimlik>
                                          a click (Event "clicked") on the menu entry: "goster"
                                          is the entry whose label ends in "göster", "cikis" the
                                          one ending in "çık"; or the exact label, or a number
    sahte_izleyici.py etkinlestir         a primary click on the icon (Activate 0 0)
    sahte_izleyici.py grup KIMLIK SAYI    GetGroupProperties with SAYI copies of the number
                                          KIMLIK; prints {"kimlikler": [...], "sure_ms": N}, the
                                          numbers answered and the call's time
    sahte_izleyici.py grup-tikla KIMLIK SAYI
                                          EventGroup with SAYI "clicked" events on KIMLIK; prints
                                          {"hatalar": [...], "sure_ms": N}
  Status 0 on success, 1 with a message on standard error otherwise.

Example (whole-program test):

    dbus-run-session -- sh -c '
      /usr/bin/python3 sahte_izleyici.py izle > izleyici.log & IZ=$!
      telvaru --gizli & T=$!
      /usr/bin/python3 sahte_izleyici.py bekle --sure 20
      /usr/bin/python3 sahte_izleyici.py tikla cikis
      wait $T; kill $IZ'
"""

import json
import os
import signal
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

IZLEYICI = "org.kde.StatusNotifierWatcher"
IZLEYICI_YOLU = "/StatusNotifierWatcher"
OGE_ARAYUZU = "org.kde.StatusNotifierItem"
MENU_ARAYUZU = "com.canonical.dbusmenu"
SURE_MS = 5000

IZLEYICI_XML = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <signal name="StatusNotifierHostUnregistered"/>
 </interface>
</node>"""

BILDIRIM_XML = """<node>
 <interface name="org.freedesktop.Notifications">
  <method name="Notify">
   <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
   <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
   <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
   <arg type="s" direction="out"/><arg type="s" direction="out"/>
   <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
 </interface>
</node>"""


def yaz(*parcalar):
    print("\t".join(str(p) for p in parcalar), flush=True)


def hata(metin):
    print(metin, file=sys.stderr, flush=True)
    sys.exit(1)


class Izleyici:
    def __init__(self, baglanti, secenekler):
        self.b = baglanti
        self.s = secenekler
        self.ogeler = {}  # entry -> the bus name that owns it
        self.ev_sahibi = not secenekler.ev_sahibi_yok and secenekler.ev_sahibi_gec is None
        self.bildirim_no = 0
        bilgi = Gio.DBusNodeInfo.new_for_xml(IZLEYICI_XML).interfaces[0]
        self.b.register_object(IZLEYICI_YOLU, bilgi, self.cagri, self.ozellik, None)
        self.b.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus",
                                "NameOwnerChanged", "/org/freedesktop/DBus", None,
                                Gio.DBusSignalFlags.NONE, self.ad_degisti)
        if secenekler.bildirimler:
            bilgi = Gio.DBusNodeInfo.new_for_xml(BILDIRIM_XML).interfaces[0]
            self.b.register_object("/org/freedesktop/Notifications", bilgi, self.bildirim, None,
                                   None)
        if secenekler.ev_sahibi_gec is not None:
            GLib.timeout_add(int(secenekler.ev_sahibi_gec * 1000), self.ev_sahibi_kaydol)

    def ev_sahibi_kaydol(self):
        self.ev_sahibi = True
        self.sinyal("StatusNotifierHostRegistered", None)
        return False

    def sinyal(self, ad, arg):
        self.b.emit_signal(None, IZLEYICI_YOLU, IZLEYICI, ad, arg)

    def cagri(self, baglanti, gonderen, yol, arayuz, yontem, arg, cagri):
        if yontem == "RegisterStatusNotifierHost":
            cagri.return_value(None)
            if not self.ev_sahibi:
                self.ev_sahibi = True
                self.sinyal("StatusNotifierHostRegistered", None)
            return
        if self.s.reddet:
            cagri.return_dbus_error("org.freedesktop.DBus.Error.Failed", "reddedildi")
            return
        servis = arg.unpack()[0]
        if servis.startswith("/"):
            oge, sahip = gonderen + servis, gonderen
        else:
            oge, sahip = servis, servis
        cagri.return_value(None)
        self.ogeler[oge] = sahip
        self.sinyal("StatusNotifierItemRegistered", GLib.Variant("(s)", (oge,)))
        GLib.idle_add(self.oge_oku, oge)

    def oge_oku(self, oge):
        # As a host does: read the new item's properties back.
        try:
            servis, yol = oge_adresi(oge)
            cevap = self.b.call_sync(servis, yol, "org.freedesktop.DBus.Properties", "Get",
                                     GLib.Variant("(ss)", (OGE_ARAYUZU, "Title")),
                                     GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, SURE_MS,
                                     None)
            yaz("kayit", oge, cevap.unpack()[0])
        except GLib.Error as e:
            yaz("kayit", oge, "?" + e.message)
        return False

    def ozellik(self, baglanti, gonderen, yol, arayuz, ad):
        if ad == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", list(self.ogeler))
        if ad == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", self.ev_sahibi)
        if ad == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def ad_degisti(self, baglanti, gonderen, yol, arayuz, sinyal, arg):
        ad, eski, yeni = arg.unpack()
        if yeni:
            return
        for oge, sahip in list(self.ogeler.items()):
            if sahip == ad:
                del self.ogeler[oge]
                yaz("ayrildi", oge)
                self.sinyal("StatusNotifierItemUnregistered", GLib.Variant("(s)", (oge,)))

    def bildirim(self, baglanti, gonderen, yol, arayuz, yontem, arg, cagri):
        if yontem == "Notify":
            a = arg.unpack()
            self.bildirim_no += 1
            yaz("bildirim", a[3], a[4])
            cagri.return_value(GLib.Variant("(u)", (self.bildirim_no,)))
        elif yontem == "GetCapabilities":
            cagri.return_value(GLib.Variant("(as)", (["body"],)))
        elif yontem == "GetServerInformation":
            cagri.return_value(GLib.Variant("(ssss)", ("sahte", "telvaru", "1", "1.2")))
        else:
            cagri.return_value(None)


def ad_al(baglanti, ad):
    cevap = baglanti.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "RequestName",
                               GLib.Variant("(su)", (ad, 4)), GLib.VariantType("(u)"),
                               Gio.DBusCallFlags.NONE, SURE_MS, None)
    return cevap.unpack()[0] == 1


def izle(secenekler):
    baglanti = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    baglanti.set_exit_on_close(False)
    izleyici = Izleyici(baglanti, secenekler)
    if not ad_al(baglanti, IZLEYICI):
        print("org.kde.StatusNotifierWatcher adı başka birinde.", file=sys.stderr, flush=True)
        sys.exit(2)
    ad_al(baglanti, "org.kde.StatusNotifierHost-%d" % os.getpid())
    if secenekler.bildirimler and not ad_al(baglanti, "org.freedesktop.Notifications"):
        print("org.freedesktop.Notifications adı başka birinde.", file=sys.stderr, flush=True)
        sys.exit(2)
    dongu = GLib.MainLoop()
    # The bus went away (the end of dbus-run-session): nothing left to do.
    baglanti.connect("closed", lambda *_: dongu.quit())
    for s in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, s, dongu.quit)
    yaz("hazir")
    dongu.run()
    del izleyici
    return 0


def oge_adresi(oge):
    bolu = oge.find("/")
    if bolu < 0:
        return oge, "/StatusNotifierItem"
    return oge[:bolu], oge[bolu:]


def ogeler(baglanti):
    cevap = baglanti.call_sync(IZLEYICI, IZLEYICI_YOLU, "org.freedesktop.DBus.Properties", "Get",
                               GLib.Variant("(ss)", (IZLEYICI, "RegisteredStatusNotifierItems")),
                               GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, SURE_MS, None)
    return cevap.unpack()[0]


def ilk_oge(baglanti):
    liste = ogeler(baglanti)
    if not liste:
        hata("Kayıtlı tepsi simgesi yok.")
    return oge_adresi(liste[0])


def cagir(baglanti, servis, yol, arayuz, yontem, arg, cevap_turu):
    return baglanti.call_sync(servis, yol, arayuz, yontem, arg,
                              GLib.VariantType(cevap_turu) if cevap_turu else None,
                              Gio.DBusCallFlags.NONE, SURE_MS, None)


def jsona(deger):
    if isinstance(deger, (list, tuple)):
        # An icon pixmap a(iiay) arrives as a list of (width, height, [bytes]).
        if deger and all(isinstance(p, tuple) and len(p) == 3 and isinstance(p[2], list)
                         for p in deger):
            return [{"genislik": p[0], "yukseklik": p[1], "veri": bytes(p[2]).hex()}
                    for p in deger]
        return [jsona(d) for d in deger]
    if isinstance(deger, dict):
        return {k: jsona(d) for k, d in deger.items()}
    return deger


def menu_agaci(dugum):
    kimlik, ozellikler, alt = dugum
    return {"kimlik": kimlik, "ozellikler": ozellikler, "alt": [menu_agaci(a) for a in alt]}


def menu_al(baglanti):
    servis, yol = ilk_oge(baglanti)
    menu_yolu = cagir(baglanti, servis, yol, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", (OGE_ARAYUZU, "Menu")), "(v)").unpack()[0]
    _, duzen = cagir(baglanti, servis, menu_yolu, MENU_ARAYUZU, "GetLayout",
                     GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
    return servis, menu_yolu, menu_agaci(duzen)


def tikla(baglanti, hedef):
    servis, menu_yolu, agac = menu_al(baglanti)
    girdiler = [a for a in agac["alt"] if a["ozellikler"].get("type") != "separator"]
    if hedef.startswith("#"):
        secilen = [a for a in girdiler if a["kimlik"] == int(hedef[1:])]
    elif hedef == "goster":
        secilen = [a for a in girdiler if a["ozellikler"].get("label", "").endswith("göster")]
    elif hedef == "cikis":
        secilen = [a for a in girdiler if a["ozellikler"].get("label", "").endswith("çık")]
    else:
        secilen = [a for a in girdiler if a["ozellikler"].get("label") == hedef]
    if len(secilen) != 1:
        hata("Menüde böyle bir öğe yok: " + hedef)
    cagir(baglanti, servis, menu_yolu, MENU_ARAYUZU, "Event",
          GLib.Variant("(isvu)", (secilen[0]["kimlik"], "clicked", GLib.Variant("s", ""), 0)),
          None)


def grup(baglanti, kimlik, sayi, olaylar):
    servis, yol = ilk_oge(baglanti)
    menu_yolu = cagir(baglanti, servis, yol, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", (OGE_ARAYUZU, "Menu")), "(v)").unpack()[0]
    # The request is built before the clock starts: only the call itself is timed.
    if olaylar:
        olay = (kimlik, "clicked", GLib.Variant("s", ""), 0)
        arg, yontem, tur = GLib.Variant("(a(isvu))", ([olay] * sayi,)), "EventGroup", "(ai)"
    else:
        arg, yontem, tur = (GLib.Variant("(aias)", ([kimlik] * sayi, [])), "GetGroupProperties",
                            "(a(ia{sv}))")
    bas = time.monotonic()
    cevap = cagir(baglanti, servis, menu_yolu, MENU_ARAYUZU, yontem, arg, tur).unpack()[0]
    if olaylar:
        sonuc = {"hatalar": list(cevap)}
    else:
        sonuc = {"kimlikler": [k for k, _ in cevap]}
    sonuc["sure_ms"] = round((time.monotonic() - bas) * 1000)
    print(json.dumps(sonuc), flush=True)


def main(argv):
    if len(argv) < 1:
        hata(__doc__)
    komut, kalan = argv[0], argv[1:]
    if komut == "izle":
        class S:
            ev_sahibi_yok = "--ev-sahibi-yok" in kalan
            reddet = "--reddet" in kalan
            bildirimler = "--bildirimler" in kalan
            ev_sahibi_gec = (float(kalan[kalan.index("--ev-sahibi-gec") + 1])
                             if "--ev-sahibi-gec" in kalan else None)
        return izle(S)
    baglanti = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        if komut == "bekle":
            sure = float(kalan[kalan.index("--sure") + 1]) if "--sure" in kalan else 10.0
            son = time.monotonic() + sure
            while time.monotonic() < son:
                try:
                    liste = ogeler(baglanti)
                except GLib.Error:
                    liste = []
                if liste:
                    print(liste[0], flush=True)
                    return 0
                time.sleep(0.1)
            hata("Süre içinde tepsi simgesi kaydolmadı.")
        elif komut == "liste":
            for oge in ogeler(baglanti):
                print(oge)
        elif komut == "ozellikler":
            servis, yol = ilk_oge(baglanti)
            hepsi = cagir(baglanti, servis, yol, "org.freedesktop.DBus.Properties", "GetAll",
                          GLib.Variant("(s)", (OGE_ARAYUZU,)), "(a{sv})").unpack()[0]
            print(json.dumps(jsona(hepsi), ensure_ascii=False), flush=True)
        elif komut == "menu":
            print(json.dumps(menu_al(baglanti)[2], ensure_ascii=False), flush=True)
        elif komut == "tikla" and len(kalan) == 1:
            tikla(baglanti, kalan[0])
        elif komut in ("grup", "grup-tikla") and len(kalan) == 2:
            grup(baglanti, int(kalan[0]), int(kalan[1]), komut == "grup-tikla")
        elif komut == "etkinlestir":
            servis, yol = ilk_oge(baglanti)
            cagir(baglanti, servis, yol, OGE_ARAYUZU, "Activate", GLib.Variant("(ii)", (0, 0)),
                  None)
        else:
            hata(__doc__)
    except GLib.Error as e:
        hata("D-Bus hatası: " + e.message)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
