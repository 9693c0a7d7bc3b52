// The two D-Bus objects of the Linux tray icon: the StatusNotifierItem (its properties, and
// Activate, which shows the window) and its com.canonical.dbusmenu menu, built from the menu data.
// Both run on the thread "tepsi"; a menu action runs there after its answer has been sent.
#include <algorithm>
#include <exception>
#include <iostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "telvaru/masaustu/tepsi/durum_sni.hpp"
#include "telvaru/masaustu/tepsi/menu_sni.hpp"

namespace telvaru::sni {

namespace {

// Parses this interface description, registers one object for each of its two interfaces, and
// answers the property reads and method calls that GDBus then delivers through two function
// tables. The Durum is the user pointer of both registrations and is not owned by them, so it must
// stay alive until they are removed. Menu calls are unpacked, looked up in the menu data and
// packed again, and an action runs after the reply, so a slow or failing callback cannot cost the
// caller its answer. Registration picks the interfaces by index, so their order in this text must
// stay: the item first, then the menu.
constexpr const char* ARAYUZLER = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
   <arg name="propertyNames" type="as" direction="in"/>
   <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
   <arg name="properties" type="a(ia{sv})" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
   <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Event">
   <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
   <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg name="ids" type="ai" direction="in"/>
   <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/>
  </signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
  <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
 </interface>
</node>)xml";

constexpr const char* GECERSIZ = "org.freedesktop.DBus.Error.InvalidArgs";

// Runs a menu action on this thread; a failure is written to standard error and goes no further.
void islem_calistir(Durum& d, MenuIslemi islem) {
  // Tested for each action and not once for each call: when one action of a group leads to the
  // removal of the icon, the actions after it are dropped.
  if (d.bitiriliyor.load()) return;
  // The empty Islem in the last branch makes the whole conditional a temporary, so `is` refers to
  // a copy of the chosen callback that lives until this function returns. For yok the copy is
  // empty and the next test ends the call.
  const Tepsi::Islem& is = islem == MenuIslemi::goster  ? d.goster
                           : islem == MenuIslemi::cikis ? d.cikis
                                                        : Tepsi::Islem();
  if (!is) return;
  // The callers are themselves called from GLib's C code, and an exception must not unwind through
  // that, so everything thrown has to be caught here.
  try {
    is();
  } catch (const std::exception& e) {
    std::cerr << "Tepsi menüsü işlemi başarısız: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Tepsi menüsü işlemi başarısız.\n";
  }
}

// An empty array has no child from which its type could be taken, so the element type is given
// explicitly.
GVariant* bos_pixmap() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Gives an array with one picture, or with none when there are no pixels. The bytes are copied
// into the variant, so the reply does not depend on `d.pixmap` afterwards.
GVariant* pixmap(const Durum& d) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
  if (!d.pixmap.empty()) {
    g_variant_builder_add(
        &b, "(ii@ay)", d.genislik, d.yukseklik,
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, d.pixmap.data(), d.pixmap.size(), 1));
  }
  return g_variant_builder_end(&b);
}

// Every property declared for the item in ARAYUZLER needs a branch here that returns the declared
// type. The values are returned as floating references, which GDBus takes over, so nothing is
// released here.
GVariant* oge_ozelligi(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* ad,
                       GError** hata, gpointer veri) {
  const auto& d = *static_cast<Durum*>(veri);
  const std::string o = ad;
  if (o == "Category") return g_variant_new_string("ApplicationStatus");
  if (o == "Id") return g_variant_new_string("telvaru");
  if (o == "Title") return g_variant_new_string("Telvaru");
  if (o == "Status") return g_variant_new_string("Active");
  if (o == "WindowId") return g_variant_new_int32(0);
  if (o == "IconThemePath" || o == "IconName" || o == "OverlayIconName" ||
      o == "AttentionIconName" || o == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (o == "IconPixmap") return pixmap(d);
  if (o == "OverlayIconPixmap" || o == "AttentionIconPixmap") return bos_pixmap();
  // The @ in the format inserts a finished variant as it is, and the new tuple takes over its
  // floating reference.
  if (o == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", bos_pixmap(), "Telvaru", "");
  if (o == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (o == "Menu") return g_variant_new_object_path(MENU_YOLU);
  // Null may be returned only together with a set error, from which GDBus builds the error reply.
  // GDBus already refuses names that ARAYUZLER does not declare, so this is reached when a
  // declared property has no branch above.
  g_set_error(hata, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Bilinmeyen özellik: %s", ad);
  return nullptr;
}

void oge_cagrisi(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* yontem,
                 GVariant*, GDBusMethodInvocation* cagri, gpointer veri) {
  // None of the item's four methods has an out argument, so one empty reply fits them all.
  // ContextMenu, SecondaryActivate and Scroll are answered in this way and otherwise ignored.
  g_dbus_method_invocation_return_value(cagri, nullptr);
  // The host draws the menu itself (ItemIsMenu is false and Menu is given); a primary click
  // shows the window, as the menu's first entry does.
  if (g_strcmp0(yontem, "Activate") == 0)
    islem_calistir(*static_cast<Durum*>(veri), MenuIslemi::goster);
}

// The & in the format lends a pointer into the variant instead of a copy. The strings are
// therefore copied into the vector, which lets the callers release the variant right after this
// call.
std::vector<std::string> dizgiler(GVariant* as) {
  std::vector<std::string> sonuc;
  GVariantIter it;
  const gchar* s = nullptr;
  g_variant_iter_init(&it, as);
  while (g_variant_iter_next(&it, "&s", &s)) sonuc.emplace_back(s);
  return sonuc;
}

// The variant has just two alternatives, so once bool is ruled out the std::get for the string
// cannot throw.
GVariant* deger(const OzellikDegeri& o) {
  if (const auto* b = std::get_if<bool>(&o)) return g_variant_new_boolean(*b);
  return g_variant_new_string(std::get<std::string>(o).c_str());
}

GVariant* ozellik_sozlugu(const MenuOgesi& oge, const std::vector<std::string>& istenen) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [ad, o] : ozellikler(oge, istenen)) {
    // The v in the format boxes the value and takes over its floating reference. When none of the
    // wanted names fits the entry, the dictionary simply stays empty.
    g_variant_builder_add(&b, "{sv}", ad.c_str(), deger(o));
  }
  return g_variant_builder_end(&b);
}

// The layout below `oge`, down to `derinlik` levels (all of them when negative).
GVariant* duzen(const MenuOgesi& oge, int32_t derinlik, const std::vector<std::string>& istenen) {
  GVariantBuilder cocuklar;
  g_variant_builder_init(&cocuklar, G_VARIANT_TYPE("av"));
  // Depth 0 gives the entry with its properties and an empty list of children. A negative depth
  // cannot recurse forever, because alt_ogeler returns children for the root alone.
  if (derinlik != 0) {
    for (const auto& alt : alt_ogeler(oge.kimlik)) {
      // Depth 1 at the root becomes 0 for its entries, while -1 is handed on unchanged and so
      // keeps meaning no limit. Each child is boxed as a variant, since a D-Bus type cannot
      // contain itself.
      g_variant_builder_add(&cocuklar, "v",
                            duzen(alt, derinlik < 0 ? derinlik : derinlik - 1, istenen));
    }
  }
  return g_variant_new("(i@a{sv}@av)", oge.kimlik, ozellik_sozlugu(oge, istenen),
                       g_variant_builder_end(&cocuklar));
}

// This sends the reply, so a caller has to leave right after it: an invocation may be answered
// only once. The callers do so with `return bilinmeyen(...)`, which is allowed because both
// functions return void.
void bilinmeyen(GDBusMethodInvocation* cagri, int32_t kimlik) {
  g_dbus_method_invocation_return_dbus_error(
      cagri, GECERSIZ, ("Bilinmeyen menü öğesi: " + std::to_string(kimlik)).c_str());
}

// Every path through the branches must answer `cagri` exactly once. GDBus has compared the
// argument types with ARAYUZLER before it calls this, so each unpacking format below has to agree
// with the in arguments declared there.
void menu_cagrisi(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* yontem,
                  GVariant* arg, GDBusMethodInvocation* cagri, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  const std::string y = yontem;
  if (y == "GetLayout") {
    gint32 ust = 0, derinlik = 0;
    GVariant* adlar = nullptr;
    g_variant_get(arg, "(ii@as)", &ust, &derinlik, &adlar);
    const auto istenen = dizgiler(adlar);
    // A child fetched with @ comes with a reference of its own, which has to be given back;
    // `istenen` already holds copies of the names.
    g_variant_unref(adlar);
    const auto oge = oge_bul(ust);
    if (!oge) return bilinmeyen(cagri, ust);
    // A request for parent 0 with depth -1 and no names gets revision 1 and the root with its
    // three entries, each with all its properties. For parent 2 it gets the separator alone,
    // without children.
    g_dbus_method_invocation_return_value(
        cagri, g_variant_new("(u@(ia{sv}av))", DUZEN_SURUMU, duzen(*oge, derinlik, istenen)));
  } else if (y == "GetGroupProperties") {
    GVariant* kimlikler = nullptr;
    GVariant* adlar = nullptr;
    g_variant_get(arg, "(@ai@as)", &kimlikler, &adlar);
    const auto istenen = dizgiler(adlar);
    gsize n = 0;
    // The numbers are borrowed from `kimlikler`, so it may be released only after the entries have
    // been chosen. `n` counts numbers and not bytes; with n = 0 the span is empty, which asks for
    // every entry.
    const auto* k =
        static_cast<const gint32*>(g_variant_get_fixed_array(kimlikler, &n, sizeof(gint32)));
    // Each entry once, at most EN_COK_KIMLIK numbers looked at: bounded whatever the request.
    const auto ogeler = istenen_ogeler(std::span<const int32_t>(k, n));
    g_variant_unref(kimlikler);
    g_variant_unref(adlar);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
    for (const auto& oge : ogeler) {
      // An entry that has none of the wanted properties is still listed, with an empty dictionary.
      g_variant_builder_add(&b, "(i@a{sv})", oge.kimlik, ozellik_sozlugu(oge, istenen));
    }
    g_dbus_method_invocation_return_value(cagri,
                                          g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
  } else if (y == "GetProperty") {
    gint32 kimlik = 0;
    const gchar* ad = nullptr;
    g_variant_get(arg, "(i&s)", &kimlik, &ad);
    const auto oge = oge_bul(kimlik);
    if (!oge) return bilinmeyen(cagri, kimlik);
    // The list holds one name and is never empty, so ozellikler cannot take it as a request for
    // all properties, and at most one comes back. Asking for the "label" of entry 2, the
    // separator, gives none and ends in the error below.
    const auto o = ozellikler(*oge, {ad});
    if (o.empty()) {
      g_dbus_method_invocation_return_dbus_error(cagri, GECERSIZ, "Bilinmeyen özellik.");
      return;
    }
    g_dbus_method_invocation_return_value(cagri, g_variant_new("(v)", deger(o.front().second)));
  } else if (y == "Event") {
    gint32 kimlik = 0;
    const gchar* olay = nullptr;
    // The two null pointers skip the event's data and timestamp, which play no part in choosing
    // the action.
    g_variant_get(arg, "(i&svu)", &kimlik, &olay, nullptr, nullptr);
    const auto islem = olay_islemi(kimlik, olay);
    // Only an unknown number is an error. Another event on a known entry comes back as yok: it
    // gets the normal empty reply, and islem_calistir then does nothing.
    if (!islem) return bilinmeyen(cagri, kimlik);
    g_dbus_method_invocation_return_value(cagri, nullptr);
    islem_calistir(d, *islem);
  } else if (y == "EventGroup") {
    GVariantIter* olaylar = nullptr;
    g_variant_get(arg, "(a(isvu))", &olaylar);
    GVariantBuilder hatalar;
    g_variant_builder_init(&hatalar, G_VARIANT_TYPE("ai"));
    // Actions are collected here and run after the reply. Clicks on 1, 1, 3 and 9 leave goster and
    // cikis in this list, in that order, and 9 among the errors.
    std::vector<MenuIslemi> islemler;
    gint32 kimlik = 0;
    const gchar* olay = nullptr;
    // At most EN_COK_KIMLIK events are looked at, and each action runs once per group.
    std::size_t bakilan = 0;
    // The count is tested first, so no event beyond the limit is even fetched.
    while (bakilan < EN_COK_KIMLIK &&
           g_variant_iter_next(olaylar, "(i&svu)", &kimlik, &olay, nullptr, nullptr)) {
      ++bakilan;
      if (auto islem = olay_islemi(kimlik, olay)) {
        if (std::find(islemler.begin(), islemler.end(), *islem) == islemler.end()) {
          islemler.push_back(*islem);
        }
      } else {
        // An unknown number is reported once for each of its events, unlike in AboutToShowGroup,
        // where bilinmeyen_kimlikler names it once.
        g_variant_builder_add(&hatalar, "i", kimlik);
      }
    }
    g_variant_iter_free(olaylar);
    g_dbus_method_invocation_return_value(cagri,
                                          g_variant_new("(@ai)", g_variant_builder_end(&hatalar)));
    for (MenuIslemi islem : islemler) islem_calistir(d, islem);
  } else if (y == "AboutToShow") {
    gint32 kimlik = 0;
    g_variant_get(arg, "(i)", &kimlik);
    if (!oge_bul(kimlik)) return bilinmeyen(cagri, kimlik);
    g_dbus_method_invocation_return_value(cagri, g_variant_new("(b)", FALSE));
  } else if (y == "AboutToShowGroup") {
    GVariant* kimlikler = nullptr;
    g_variant_get(arg, "(@ai)", &kimlikler);
    gsize n = 0;
    const auto* k =
        static_cast<const gint32*>(g_variant_get_fixed_array(kimlikler, &n, sizeof(gint32)));
    GVariantBuilder hatalar;
    g_variant_builder_init(&hatalar, G_VARIANT_TYPE("ai"));
    for (int32_t kimlik : bilinmeyen_kimlikler(std::span<const int32_t>(k, n))) {
      g_variant_builder_add(&hatalar, "i", kimlik);
    }
    g_variant_unref(kimlikler);
    // The first list, the entries needing an update, is always empty because the menu is constant;
    // only the unknown numbers vary.
    g_dbus_method_invocation_return_value(
        cagri, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                             g_variant_builder_end(&hatalar)));
  } else {
    // GDBus refuses undeclared methods itself. This branch answers a method that is declared in
    // ARAYUZLER but not handled above, so that its caller is not left waiting for a reply.
    g_dbus_method_invocation_return_dbus_error(cagri, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "Bilinmeyen yöntem.");
  }
}

GVariant* menu_ozelligi(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* ad,
                        GError** hata, gpointer) {
  const std::string o = ad;
  if (o == "Version") return g_variant_new_uint32(3);
  if (o == "TextDirection") return g_variant_new_string("ltr");
  if (o == "Status") return g_variant_new_string("normal");
  // The menu's interface declares this property as a list of strings, while the item's property of
  // the same name is a single string.
  if (o == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(hata, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Bilinmeyen özellik: %s", ad);
  return nullptr;
}

// The third slot, the property setter, is null in both tables because ARAYUZLER declares every
// property as read-only.
const GDBusInterfaceVTable OGE_TABLOSU = {oge_cagrisi, oge_ozelligi, nullptr, {}};
const GDBusInterfaceVTable MENU_TABLOSU = {menu_cagrisi, menu_ozelligi, nullptr, {}};

}  // namespace

// A failure undoes nothing: what was created before it stays recorded in `d`, and nesneleri_sil
// can release such a partial registration. A registration number of 0 means failure, which is why
// 0 also serves as "not registered" there.
bool nesneleri_kaydet(Durum& d, GError** hata) {
  d.arayuzler = g_dbus_node_info_new_for_xml(ARAYUZLER, hata);
  if (!d.arayuzler) return false;
  d.oge_kaydi = g_dbus_connection_register_object(d.baglanti, OGE_YOLU, d.arayuzler->interfaces[0],
                                                  &OGE_TABLOSU, &d, nullptr, hata);
  if (d.oge_kaydi == 0) return false;
  d.menu_kaydi = g_dbus_connection_register_object(
      d.baglanti, MENU_YOLU, d.arayuzler->interfaces[1], &MENU_TABLOSU, &d, nullptr, hata);
  return d.menu_kaydi != 0;
}

// Skips whatever is absent and resets the rest, so it also works after a partial registration or
// when called twice. It has to run while `d.baglanti` is still set, otherwise the numbers are
// forgotten without the objects being unregistered.
void nesneleri_sil(Durum& d) {
  if (d.baglanti) {
    if (d.oge_kaydi) g_dbus_connection_unregister_object(d.baglanti, d.oge_kaydi);
    if (d.menu_kaydi) g_dbus_connection_unregister_object(d.baglanti, d.menu_kaydi);
  }
  d.oge_kaydi = d.menu_kaydi = 0;
  if (d.arayuzler) g_dbus_node_info_unref(d.arayuzler);
  d.arayuzler = nullptr;
}

}  // namespace telvaru::sni
