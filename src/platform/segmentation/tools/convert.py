#!/usr/bin/python3
"""Converts a person segmentation model from TFLite to ONNX for OpenCV's dnn module.

    /usr/bin/python3 convert.py selfie_segmentation.tflite person_general.onnx

The ONNX graph takes NCHW input (1 x 3 x H x W, RGB in 0..1) and gives the person
probability as 1 x 1 x H x W. Half-precision weights are widened to float32 and folded
in as initializers; TFLite's SAME padding becomes explicit (asymmetric) pads; the
model family's own transposed convolution with bias becomes ConvTranspose."""

import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

import tflite_model as tfl

OPSET = 11


class Converter:
    def __init__(self, model):
        self.model = model
        self.nodes = []
        self.initializers = []
        self.constants = {}  # tensor index -> float32 array (weights after DEQUANTIZE)
        self.counter = 0

    def name(self, index):
        return "t%d" % index

    def fresh(self, stem):
        self.counter += 1
        return "%s_%d" % (stem, self.counter)

    def constant(self, array, stem):
        name = self.fresh(stem)
        self.initializers.append(numpy_helper.from_array(np.ascontiguousarray(array), name))
        return name

    def weight(self, index):
        tensor = self.model.tensors[index]
        if index in self.constants:
            return self.constants[index]
        if tensor.data is None:
            raise ValueError("tensor %s has no constant data" % tensor.name)
        return tensor.data.astype(np.float32)

    def node(self, op, inputs, outputs, **attrs):
        self.nodes.append(helper.make_node(op, inputs, outputs, **attrs))

    def activation(self, kind, source, target):
        if kind is None:
            self.node("Identity", [source], [target])
        elif kind == "RELU":
            self.node("Relu", [source], [target])
        else:
            raise ValueError("unsupported fused activation %s" % kind)

    def same_pads(self, size, kernel, stride, dilation):
        """TFLite SAME padding of one axis: (before, after)."""
        effective = (kernel - 1) * dilation + 1
        out = (size + stride - 1) // stride
        total = max((out - 1) * stride + effective - size, 0)
        return total // 2, total - total // 2

    def conv(self, op, depthwise):
        opts = tfl.depthwise_options(op) if depthwise else tfl.conv_options(op)
        src, weights, bias = op.inputs
        w = self.weight(weights)  # conv: O H W I; depthwise: 1 H W C*m
        b = self.weight(bias)
        in_shape = self.model.tensors[src].shape  # N H W C
        if depthwise:
            channels = in_shape[3]
            w = w.transpose(3, 0, 1, 2)  # C*m 1 H W
            group = channels
        else:
            w = w.transpose(0, 3, 1, 2)  # O I H W
            group = 1
        kh, kw = w.shape[2], w.shape[3]
        pads = [0, 0, 0, 0]
        if opts["padding"] == "SAME":
            top, bottom = self.same_pads(in_shape[1], kh, opts["stride"][0], opts["dilation"][0])
            left, right = self.same_pads(in_shape[2], kw, opts["stride"][1], opts["dilation"][1])
            pads = [top, left, bottom, right]
        source = self.name(src)
        if pads[0] != pads[2] or pads[1] != pads[3]:
            # An explicit Pad keeps the convolution's own pads symmetric (zero).
            padded = self.fresh("padded")
            self.node("Pad", [source, self.constant(np.array([0, 0, pads[0], pads[1], 0, 0, pads[2], pads[3]],
                                                              dtype=np.int64), "pads")], [padded], mode="constant")
            source, pads = padded, [0, 0, 0, 0]
        out = self.fresh("conv")
        self.node("Conv", [source, self.constant(w, "w"), self.constant(b, "b")], [out],
                  kernel_shape=[kh, kw], strides=list(opts["stride"]), dilations=list(opts["dilation"]),
                  pads=pads, group=group)
        self.activation(opts["activation"], out, self.name(op.outputs[0]))

    def transpose_conv_bias(self, op):
        opts = tfl.transpose_bias_options(op)
        src, weights, bias = op.inputs
        w = self.weight(weights).transpose(3, 0, 1, 2)  # O H W I -> I O H W
        b = self.weight(bias)
        kh, kw = w.shape[2], w.shape[3]
        in_shape = self.model.tensors[src].shape
        out_shape = self.model.tensors[op.outputs[0]].shape
        pads = [0, 0, 0, 0]
        if opts["padding"] == "SAME":
            total_h = max((in_shape[1] - 1) * opts["stride"][0] + kh - out_shape[1], 0)
            total_w = max((in_shape[2] - 1) * opts["stride"][1] + kw - out_shape[2], 0)
            pads = [total_h // 2, total_w // 2, total_h - total_h // 2, total_w - total_w // 2]
        self.node("ConvTranspose", [self.name(src), self.constant(w, "w"), self.constant(b, "b")],
                  [self.name(op.outputs[0])], kernel_shape=[kh, kw], strides=list(opts["stride"]), pads=pads)

    def hard_swish(self, op):
        # x * relu6(x + 3) / 6 = x * HardSigmoid(x) with slope 1/6 and offset 1/2.
        x = self.name(op.inputs[0])
        gate = self.fresh("hs_gate")
        self.node("HardSigmoid", [x], [gate], alpha=1.0 / 6.0, beta=0.5)
        self.node("Mul", [x, gate], [self.name(op.outputs[0])])

    def global_average(self, op):
        in_shape = self.model.tensors[op.inputs[0]].shape
        if op.kind == "AVERAGE_POOL_2D":
            opts = tfl.pool_options(op)
            if opts["size"] != (in_shape[1], in_shape[2]) or opts["padding"] != "VALID":
                raise ValueError("only global average pooling is supported")
            activation = opts["activation"]
        else:
            axes = list(self.model.tensors[op.inputs[1]].data)
            if axes != [1, 2] or op.options.scalar(0, "b", 0) != 1:
                raise ValueError("only MEAN over height and width, keeping them, is supported")
            activation = None
        out = self.fresh("pool")
        self.node("GlobalAveragePool", [self.name(op.inputs[0])], [out])
        self.activation(activation, out, self.name(op.outputs[0]))

    def resize(self, op):
        opts = tfl.resize_options(op)
        size = [int(v) for v in self.model.tensors[op.inputs[1]].data]
        channels = self.model.tensors[op.inputs[0]].shape[3]
        mode = "align_corners" if opts["align_corners"] else "half_pixel" if opts["half_pixel"] else "asymmetric"
        roi = self.constant(np.array([], dtype=np.float32), "roi")
        scales = self.constant(np.array([], dtype=np.float32), "scales")
        sizes = self.constant(np.array([1, channels] + size, dtype=np.int64), "sizes")
        self.node("Resize", [self.name(op.inputs[0]), roi, scales, sizes], [self.name(op.outputs[0])],
                  mode="linear", coordinate_transformation_mode=mode)

    def convert(self):
        for op in self.model.operators:
            kind = op.kind
            out = self.name(op.outputs[0]) if op.outputs else None
            if kind == "DEQUANTIZE":
                self.constants[op.outputs[0]] = self.model.tensors[op.inputs[0]].data.astype(np.float32)
            elif kind == "CONV_2D":
                self.conv(op, depthwise=False)
            elif kind == "DEPTHWISE_CONV_2D":
                self.conv(op, depthwise=True)
            elif kind == "Convolution2DTransposeBias":
                self.transpose_conv_bias(op)
            elif kind == "HARD_SWISH":
                self.hard_swish(op)
            elif kind in ("AVERAGE_POOL_2D", "MEAN"):
                self.global_average(op)
            elif kind == "RESIZE_BILINEAR":
                self.resize(op)
            elif kind in ("ADD", "MUL"):
                summed = self.fresh(kind.lower())
                self.node("Add" if kind == "ADD" else "Mul", [self.name(i) for i in op.inputs], [summed])
                self.activation(tfl.activation_option(op), summed, out)
            elif kind == "RELU":
                self.node("Relu", [self.name(op.inputs[0])], [out])
            elif kind == "LOGISTIC":
                self.node("Sigmoid", [self.name(op.inputs[0])], [out])
            else:
                raise ValueError("unsupported operator %s" % kind)
        (input_index,), (output_index,) = self.model.inputs, self.model.outputs
        n, h, w, c = self.model.tensors[input_index].shape
        _, oh, ow, oc = self.model.tensors[output_index].shape
        self.nodes.insert(0, helper.make_node("Identity", ["input"], [self.name(input_index)]))
        self.node("Identity", [self.name(output_index)], ["probability"])
        graph = helper.make_graph(
            self.nodes, "person_segmentation",
            [helper.make_tensor_value_info("input", TensorProto.FLOAT, [n, c, h, w])],
            [helper.make_tensor_value_info("probability", TensorProto.FLOAT, [n, oc, oh, ow])],
            self.initializers)
        model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                                  producer_name="tovo-segmentation-converter")
        model.ir_version = 7
        onnx.checker.check_model(model)
        return model


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: convert.py MODEL.tflite OUT.onnx")
    model = Converter(tfl.Model(sys.argv[1])).convert()
    onnx.save(model, sys.argv[2])


if __name__ == "__main__":
    main()
