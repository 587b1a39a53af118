"""A tiny numpy interpreter of the TFLite person segmentation graphs, written from
TFLite's operator semantics (NHWC, SAME padding, half-pixel bilinear resizing), so the
converted ONNX model can be checked against an independent computation."""

import numpy as np

import tflite_model as tfl


def _pad_same(x, kh, kw, stride, dilation=(1, 1)):
    def pads(size, k, s, d):
        eff = (k - 1) * d + 1
        out = (size + s - 1) // s
        total = max((out - 1) * s + eff - size, 0)
        return total // 2, total - total // 2
    top, bottom = pads(x.shape[1], kh, stride[0], dilation[0])
    left, right = pads(x.shape[2], kw, stride[1], dilation[1])
    return np.pad(x, ((0, 0), (top, bottom), (left, right), (0, 0)))


def _patches(x, kh, kw, stride):
    """N, OH, OW, KH, KW, C windows of x (already padded)."""
    n, h, w, c = x.shape
    oh = (h - kh) // stride[0] + 1
    ow = (w - kw) // stride[1] + 1
    s = x.strides
    return np.lib.stride_tricks.as_strided(
        x, (n, oh, ow, kh, kw, c), (s[0], s[1] * stride[0], s[2] * stride[1], s[1], s[2], s[3]), writeable=False)


def _activate(x, kind):
    if kind is None:
        return x
    if kind == "RELU":
        return np.maximum(x, 0)
    if kind == "RELU6":
        return np.clip(x, 0, 6)
    raise ValueError(kind)


def conv2d(x, w, b, opts):
    kh, kw = w.shape[1], w.shape[2]
    if opts["padding"] == "SAME":
        x = _pad_same(x, kh, kw, opts["stride"])
    p = _patches(x, kh, kw, opts["stride"])
    y = np.einsum("nhwijc,oijc->nhwo", p, w, optimize=True) + b
    return _activate(y, opts["activation"])


def depthwise(x, w, b, opts):
    kh, kw = w.shape[1], w.shape[2]
    if opts["padding"] == "SAME":
        x = _pad_same(x, kh, kw, opts["stride"])
    p = _patches(x, kh, kw, opts["stride"])
    y = np.einsum("nhwijc,ijc->nhwc", p, w[0], optimize=True) + b
    return _activate(y, opts["activation"])


def resize_bilinear_half_pixel(x, size):
    n, h, w, c = x.shape
    oh, ow = size

    def axis(out, inp):
        src = (np.arange(out) + 0.5) * (inp / out) - 0.5
        src = np.clip(src, 0, None)
        lo = np.floor(src).astype(int)
        hi = np.minimum(lo + 1, inp - 1)
        lo = np.minimum(lo, inp - 1)
        return lo, hi, src - lo

    y0, y1, fy = axis(oh, h)
    x0, x1, fx = axis(ow, w)
    top = x[:, y0][:, :, x0] * (1 - fx)[None, None, :, None] + x[:, y0][:, :, x1] * fx[None, None, :, None]
    bottom = x[:, y1][:, :, x0] * (1 - fx)[None, None, :, None] + x[:, y1][:, :, x1] * fx[None, None, :, None]
    return top * (1 - fy)[None, :, None, None] + bottom * fy[None, :, None, None]


def transpose_conv_bias(x, w, b, opts):
    """Stride-s transposed convolution whose kernel equals its stride (no overlap):
    every input pixel spreads into its own s x s block of outputs."""
    n, h, wd, c = x.shape
    o, kh, kw, _ = w.shape
    if (kh, kw) != opts["stride"]:
        raise ValueError("only kernels equal to their stride are interpreted")
    y = np.einsum("nhwc,oijc->nhiwjo", x, w).reshape(n, h * kh, wd * kw, o)
    return y + b


def run(model, image):
    """`image`: 1 x H x W x 3 float32 in 0..1. Returns the output tensor (NHWC)."""
    values = {model.inputs[0]: image.astype(np.float64)}

    def get(i):
        if i in values:
            return values[i]
        return model.tensors[i].data.astype(np.float64)

    for op in model.operators:
        ins = [get(i) for i in op.inputs]
        k = op.kind
        if k == "DEQUANTIZE":
            y = ins[0]
        elif k == "CONV_2D":
            y = conv2d(ins[0], ins[1], ins[2], tfl.conv_options(op))
        elif k == "DEPTHWISE_CONV_2D":
            y = depthwise(ins[0], ins[1], ins[2], tfl.depthwise_options(op))
        elif k == "Convolution2DTransposeBias":
            y = transpose_conv_bias(ins[0], ins[1], ins[2], tfl.transpose_bias_options(op))
        elif k == "HARD_SWISH":
            y = ins[0] * np.clip(ins[0] + 3, 0, 6) / 6
        elif k == "AVERAGE_POOL_2D":
            y = _activate(ins[0].mean(axis=(1, 2), keepdims=True), tfl.pool_options(op)["activation"])
        elif k == "MEAN":
            y = ins[0].mean(axis=tuple(int(a) for a in ins[1]), keepdims=True)
        elif k == "RESIZE_BILINEAR":
            if not tfl.resize_options(op)["half_pixel"]:
                raise ValueError("only half-pixel resizing is interpreted")
            y = resize_bilinear_half_pixel(ins[0], [int(v) for v in ins[1]])
        elif k == "ADD":
            y = _activate(ins[0] + ins[1], tfl.activation_option(op))
        elif k == "MUL":
            y = _activate(ins[0] * ins[1], tfl.activation_option(op))
        elif k == "RELU":
            y = np.maximum(ins[0], 0)
        elif k == "LOGISTIC":
            y = np.exp(-np.logaddexp(0, -ins[0]))
        else:
            raise ValueError("unsupported operator %s" % k)
        values[op.outputs[0]] = y
    return values[model.outputs[0]]
