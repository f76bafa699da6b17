"""Writes small GIF files for test data folders: solid colours, no libraries.

The LZW stream sends a clear code before the code table can grow, so every
code stays three bits wide; files are larger than a real encoder's but valid.
"""
import struct


def solid_gif(path, width, height, rgb):
    palette = bytes(rgb) + bytes(3 * 3)  # four entries, index 0 is the colour
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF1, 0, 0) + palette
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    codes = []
    for i in range(width * height):
        if i % 2 == 0:
            codes.append(4)  # clear
        codes.append(0)
    codes.append(5)  # end of information
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = bytearray([2])  # minimum code size
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    blocks += b"\x00"
    with open(path, "wb") as f:
        f.write(header + image + bytes(blocks) + b";")
