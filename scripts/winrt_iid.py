#!/usr/bin/env python3
"""Derives the interface ids (IIDs) of parameterised Windows Runtime interfaces.

An instance such as IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager> has no IID
in any header: it is computed from its type signature by the documented rule (a version 5 UUID:
SHA-1 over the Windows Runtime namespace id followed by the signature's UTF-8 bytes). The media
layer's header (telvaru/medya/winrt_medya_win.hpp) declares the instances it uses with the ids that
this script prints.

    python3 scripts/winrt_iid.py              # the ids of the instances the media layer uses
    python3 scripts/winrt_iid.py 'pinterface({...};b1)'   # the id of one signature

Standard library only.
"""

import hashlib
import sys
import uuid

# The namespace of every parameterised Windows Runtime interface id.
WINRT_AD_ALANI = uuid.UUID("11f47ad5-7b73-42c0-abae-878b1e16adee")

# The generic interfaces and delegates, by their own ids.
IASYNC_OPERATION = "9fc2b0bb-e446-44e2-aa61-9cab8f636af2"
ASYNC_OPERATION_COMPLETED_HANDLER = "fcdcf02c-e5d8-4478-915a-4d90b74b83a5"
IVECTOR_VIEW = "bbe1fa4c-b0e3-4583-baef-1f1b2e483e56"

# Runtime classes of Windows.Media.Control, each with its default interface.
AD = "Windows.Media.Control."
YONETICI = ("rc(" + AD + "GlobalSystemMediaTransportControlsSessionManager;"
            "{cace8eac-e86e-504a-ab31-5ff8ff1bce49})")
OTURUM = ("rc(" + AD + "GlobalSystemMediaTransportControlsSession;"
          "{7148c835-9b14-5ae2-ab85-dc9b1c14e1a8})")
BOOLEAN = "b1"


def pinterface(genel_iid: str, *argumanlar: str) -> str:
    """The signature of a generic interface instance."""
    return "pinterface({" + genel_iid + "};" + ";".join(argumanlar) + ")"


def iid(imza: str) -> uuid.UUID:
    """The id of the type with this signature."""
    ozet = hashlib.sha1(WINRT_AD_ALANI.bytes + imza.encode("utf-8")).digest()
    b = bytearray(ozet[:16])
    b[6] = (b[6] & 0x0F) | 0x50  # version 5
    b[8] = (b[8] & 0x3F) | 0x80  # the RFC 4122 variant
    return uuid.UUID(bytes=bytes(b))


# The instances that the media layer declares, by the names it gives them.
ORNEKLER = {
    "IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager>":
        pinterface(IASYNC_OPERATION, YONETICI),
    "AsyncOperationCompletedHandler<GlobalSystemMediaTransportControlsSessionManager>":
        pinterface(ASYNC_OPERATION_COMPLETED_HANDLER, YONETICI),
    "IVectorView<GlobalSystemMediaTransportControlsSession>": pinterface(IVECTOR_VIEW, OTURUM),
    "IAsyncOperation<boolean>": pinterface(IASYNC_OPERATION, BOOLEAN),
}


def main(argumanlar: list[str]) -> int:
    if argumanlar:
        for imza in argumanlar:
            print(iid(imza))
        return 0
    for ad, imza in ORNEKLER.items():
        print(f"{iid(imza)}  {ad}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
