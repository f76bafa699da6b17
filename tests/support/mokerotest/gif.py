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
    _write(path, header + image, data)


def _write(path, head, data):
    """HEAD, then the code stream DATA in sub-blocks (minimum code size 2), then the trailer."""
    blocks = bytearray([2])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    blocks += b"\x00"
    with open(path, "wb") as f:
        f.write(head + bytes(blocks) + b";")


def flat_gif(path, width, height, rgb):
    """A picture of one colour, LZW-compressed as a real encoder would: the
    codes stand for ever longer runs, so an 8192 x 8192 picture takes some
    50 KB and decodes to 256 MB."""
    palette = bytes(rgb) + bytes(3 * 3)
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF1, 0, 0) + palette
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    clear, end, first = 4, 5, 6
    bits, nbits, data = 0, 0, bytearray()

    def put(code, width_bits):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width_bits
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    left = width * height
    put(clear, 3)
    while left:
        # After a clear: the literal, then the codes for runs of 2, 3, ...
        # pixels, each added to the table by the code before it.
        width_bits, free, run = 3, first, 1
        while left and free < 4095:
            n = min(run, left)
            put(0 if n == 1 else first + n - 2, width_bits)
            left -= n
            free += 1
            # The decoder's table lags one entry behind the encoder's.
            if free - 1 == 1 << width_bits and width_bits < 12:
                width_bits += 1
            run += 1
        if left:
            put(clear, width_bits)
    put(end, width_bits)
    if nbits:
        data.append(bits & 0xFF)
    _write(path, header + image, data)
