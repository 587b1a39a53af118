"""A small reader of TFLite model files (FlatBuffers), enough for the person
segmentation models: tensors with their buffers, operators with their options.

Only the fields these models use are read; the layout follows the public TFLite
schema (table field numbers below)."""

import struct

import numpy as np

# BuiltinOperator codes used by the models we convert.
BUILTIN_NAMES = {
    0: "ADD", 1: "AVERAGE_POOL_2D", 2: "CONCATENATION", 3: "CONV_2D",
    4: "DEPTHWISE_CONV_2D", 6: "DEQUANTIZE", 14: "LOGISTIC", 17: "MAX_POOL_2D",
    18: "MUL", 19: "RELU", 21: "RELU6", 22: "RESHAPE", 23: "RESIZE_BILINEAR",
    32: "CUSTOM", 34: "PAD", 41: "SUB", 42: "DIV", 40: "MEAN", 67: "TRANSPOSE_CONV",
    97: "RESIZE_NEAREST_NEIGHBOR", 117: "HARD_SWISH",
}

TENSOR_TYPES = {0: np.float32, 1: np.float16, 2: np.int32, 3: np.uint8, 4: np.int64, 9: np.int8}


class Table:
    """One FlatBuffers table: fields by number, read on demand."""

    def __init__(self, buf, pos):
        self.buf = buf
        self.pos = pos
        vtable = pos - struct.unpack_from("<i", buf, pos)[0]
        vsize = struct.unpack_from("<H", buf, vtable)[0]
        count = (vsize - 4) // 2
        self.offsets = struct.unpack_from("<%dH" % count, buf, vtable + 4)

    def _field(self, n):
        if n >= len(self.offsets) or self.offsets[n] == 0:
            return None
        return self.pos + self.offsets[n]

    def scalar(self, n, fmt, default=0):
        at = self._field(n)
        return default if at is None else struct.unpack_from("<" + fmt, self.buf, at)[0]

    def _deref(self, n):
        at = self._field(n)
        return None if at is None else at + struct.unpack_from("<I", self.buf, at)[0]

    def table(self, n):
        at = self._deref(n)
        return None if at is None else Table(self.buf, at)

    def string(self, n):
        at = self._deref(n)
        if at is None:
            return None
        length = struct.unpack_from("<I", self.buf, at)[0]
        return bytes(self.buf[at + 4:at + 4 + length]).decode("utf-8")

    def vector(self, n, fmt):
        at = self._deref(n)
        if at is None:
            return []
        length = struct.unpack_from("<I", self.buf, at)[0]
        return list(struct.unpack_from("<%d%s" % (length, fmt), self.buf, at + 4))

    def bytes(self, n):
        at = self._deref(n)
        if at is None:
            return b""
        length = struct.unpack_from("<I", self.buf, at)[0]
        return bytes(self.buf[at + 4:at + 4 + length])

    def tables(self, n):
        at = self._deref(n)
        if at is None:
            return []
        length = struct.unpack_from("<I", self.buf, at)[0]
        out = []
        for i in range(length):
            element = at + 4 + 4 * i
            out.append(Table(self.buf, element + struct.unpack_from("<I", self.buf, element)[0]))
        return out


class Tensor:
    def __init__(self, index, shape, dtype, name, data):
        self.index, self.shape, self.dtype, self.name, self.data = index, shape, dtype, name, data

    def __repr__(self):
        const = "const" if self.data is not None else "var"
        return "T%d %s %s %s %s" % (self.index, self.name, self.shape, np.dtype(self.dtype).name, const)


class Operator:
    def __init__(self, kind, inputs, outputs, options, custom_options):
        self.kind, self.inputs, self.outputs = kind, inputs, outputs
        self.options, self.custom_options = options, custom_options


class Model:
    def __init__(self, path):
        with open(path, "rb") as f:
            buf = f.read()
        root = Table(buf, struct.unpack_from("<I", buf, 0)[0])
        if buf[4:8] != b"TFL3":
            raise ValueError("not a TFLite model: %s" % path)
        buffers = [b.bytes(0) for b in root.tables(4)]
        codes = []
        for code in root.tables(1):
            builtin = max(code.scalar(0, "b", 0), code.scalar(3, "i", 0))
            name = BUILTIN_NAMES.get(builtin, "BUILTIN_%d" % builtin)
            if name == "CUSTOM":
                name = code.string(1)
            codes.append(name)
        subgraphs = root.tables(2)
        if len(subgraphs) != 1:
            raise ValueError("expected one subgraph, found %d" % len(subgraphs))
        graph = subgraphs[0]
        self.tensors = []
        for i, t in enumerate(graph.tables(0)):
            shape = t.vector(0, "i")
            dtype = TENSOR_TYPES[t.scalar(1, "b", 0)]
            raw = buffers[t.scalar(2, "I", 0)]
            data = np.frombuffer(raw, dtype=dtype).reshape(shape) if raw else None
            self.tensors.append(Tensor(i, shape, dtype, t.string(3), data))
        self.inputs = graph.vector(1, "i")
        self.outputs = graph.vector(2, "i")
        self.operators = []
        for op in graph.tables(3):
            kind = codes[op.scalar(0, "I", 0)]
            self.operators.append(Operator(kind, op.vector(1, "i"), op.vector(2, "i"),
                                           op.table(4), op.bytes(5)))


# Option tables: field numbers of the public schema.
ACTIVATIONS = {0: None, 1: "RELU", 2: "RELU_N1_TO_1", 3: "RELU6", 4: "TANH"}


def conv_options(op):
    o = op.options
    return dict(padding="SAME" if o.scalar(0, "b", 0) == 0 else "VALID",
                stride=(o.scalar(2, "i", 1), o.scalar(1, "i", 1)),
                activation=ACTIVATIONS[o.scalar(3, "b", 0)],
                dilation=(o.scalar(5, "i", 1), o.scalar(4, "i", 1)))


def depthwise_options(op):
    o = op.options
    return dict(padding="SAME" if o.scalar(0, "b", 0) == 0 else "VALID",
                stride=(o.scalar(2, "i", 1), o.scalar(1, "i", 1)),
                multiplier=o.scalar(3, "i", 1),
                activation=ACTIVATIONS[o.scalar(4, "b", 0)],
                dilation=(o.scalar(6, "i", 1), o.scalar(5, "i", 1)))


def pool_options(op):
    o = op.options
    return dict(padding="SAME" if o.scalar(0, "b", 0) == 0 else "VALID",
                stride=(o.scalar(2, "i", 1), o.scalar(1, "i", 1)),
                size=(o.scalar(4, "i", 1), o.scalar(3, "i", 1)),
                activation=ACTIVATIONS[o.scalar(5, "b", 0)])


def activation_option(op):
    """ADD and MUL keep their fused activation in field 0."""
    return ACTIVATIONS[op.options.scalar(0, "b", 0)] if op.options else None


def resize_options(op):
    o = op.options
    return dict(align_corners=bool(o.scalar(2, "b", 0)), half_pixel=bool(o.scalar(3, "b", 0)))


def transpose_bias_options(op):
    """The custom transposed convolution with bias keeps a raw C struct as its options:
    padding (1 = SAME, 2 = VALID), stride width, stride height."""
    padding, stride_w, stride_h = struct.unpack_from("<iii", op.custom_options, 0)
    return dict(padding={1: "SAME", 2: "VALID"}[padding], stride=(stride_h, stride_w))


if __name__ == "__main__":
    import sys
    from collections import Counter
    m = Model(sys.argv[1])
    print("inputs", [m.tensors[i] for i in m.inputs])
    print("outputs", [m.tensors[i] for i in m.outputs])
    print(Counter(op.kind for op in m.operators))
    for op in m.operators:
        print(op.kind, [m.tensors[i].shape for i in op.inputs], "->", [m.tensors[i].shape for i in op.outputs],
              op.custom_options[:16].hex() if op.custom_options else "")
